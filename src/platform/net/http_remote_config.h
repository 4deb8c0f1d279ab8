#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/net/http_client.h"
#include "platform/net/remote_config.h"

namespace platform {

// Remote configuration read from an HTTP address that answers a JSON object of text values.
// poll() hands finished fetches on; the host calls it once a frame on the main thread.
class HttpRemoteConfig : public RemoteConfig {
 public:
  // http may be null (no network layer): the dependency check then reports it.
  HttpRemoteConfig(HttpClient* http, std::string url);

  engine::Pending<DependencyStatus> check_and_fix_dependencies() override;
  engine::Pending<FetchTask> fetch(std::chrono::seconds cache_expiration) override;
  LastFetchStatus last_fetch_status() const override { return status_; }
  FetchFailureReason last_fetch_failure_reason() const override { return reason_; }
  std::chrono::system_clock::time_point fetch_time() const override { return fetch_time_; }
  engine::Pending<bool> fetch_and_activate() override;
  std::optional<std::string> get_value(const std::string& key) const override;

  void poll();

  using Values = std::map<std::string, std::string>;
  // The service's reply read as values: nothing for anything but a JSON object; members that are
  // not strings are left out and named in `skipped`.
  static std::optional<Values> parse_values(std::string_view body, std::string* error,
                                            std::vector<std::string>* skipped = nullptr);

 private:
  struct InFlight {
    engine::Pending<HttpResponse> reply;
    engine::Pending<FetchTask> task;
    engine::Pending<bool> activated;
    bool activate = false;
  };
  void complete(InFlight& f);

  HttpClient* http_;
  std::string url_;
  std::vector<InFlight> in_flight_;
  Values fetched_;
  Values active_;
  bool have_fetched_ = false;
  LastFetchStatus status_ = LastFetchStatus::Success;
  FetchFailureReason reason_ = FetchFailureReason::None;
  std::chrono::system_clock::time_point fetch_time_{};
};

}  // namespace platform
