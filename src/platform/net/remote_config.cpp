/*
 * Turns the status and failure enums into fixed names, spelled as their enumerators are, by
 * returning string literals that callers need not free.
 */
#include "platform/net/remote_config.h"

namespace platform {

const char* dependency_status_name(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableNoEndpoint:
      return "UnavailableNoEndpoint";
    case DependencyStatus::UnavailableBadEndpoint:
      return "UnavailableBadEndpoint";
    case DependencyStatus::UnavailableNoNetworkLayer:
      return "UnavailableNoNetworkLayer";
  }
  // Reached only by a value outside the enumerators; without a default case, compilers can warn
  // about an unhandled new one.
  return "Unknown";
}

const char* fetch_failure_reason_name(FetchFailureReason reason) {
  switch (reason) {
    case FetchFailureReason::None:
      return "None";
    case FetchFailureReason::Error:
      return "Error";
    case FetchFailureReason::Invalid:
      return "Invalid";
  }
  return "Unknown";
}

}  // namespace platform
