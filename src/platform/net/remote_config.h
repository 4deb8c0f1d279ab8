#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "engine/scene/routine.h"

namespace platform {

// Whether the remote-configuration client can run, or why not.
enum class DependencyStatus {
  Available,
  UnavailableNoEndpoint,
  UnavailableBadEndpoint,
  UnavailableNoNetworkLayer
};
const char* dependency_status_name(DependencyStatus status);

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { None, Error, Invalid };
const char* fetch_failure_reason_name(FetchFailureReason reason);

// How a fetch task ended.
struct FetchTask {
  bool cancelled = false;
  bool faulted = false;
  bool completed = false;
};

// The remote-configuration client: a service that answers a JSON object of text values. Fetched
// values become the ones get_value reads when they are activated. Every asynchronous operation
// completes on the main thread in a later frame.
class RemoteConfig {
 public:
  virtual ~RemoteConfig() = default;

  virtual engine::Pending<DependencyStatus> check_and_fix_dependencies() = 0;
  // The client every caller shares.
  virtual RemoteConfig& default_instance() { return *this; }
  // cache_expiration: how old fetched values may be and still count as fresh; zero always fetches.
  virtual engine::Pending<FetchTask> fetch(std::chrono::seconds cache_expiration) = 0;
  virtual LastFetchStatus last_fetch_status() const = 0;
  virtual FetchFailureReason last_fetch_failure_reason() const = 0;
  // When the last fetch ended (system clock); the epoch before any fetch.
  virtual std::chrono::system_clock::time_point fetch_time() const = 0;
  // Activates what was fetched at once, then fetches again and activates that on arrival.
  virtual engine::Pending<bool> fetch_and_activate() = 0;
  // The active text under key; nothing when the service holds no such key.
  virtual std::optional<std::string> get_value(const std::string& key) const = 0;
};

}  // namespace platform
