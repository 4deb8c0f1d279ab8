/*
 * Fetches a JSON object of text settings over HTTP and serves them by key. Downloaded values land
 * in a fetched set, while lookups read a separate active set, so a plain fetch never changes what
 * the game sees. Requests sit in a list until poll() finds their replies ready and passes them to
 * complete(), which updates the state and fulfils the results handed out earlier.
 */
#include "platform/net/http_remote_config.h"

#include "engine/base/log.h"
#include "platform/net/url.h"
#include "platform/text/json_members.h"

namespace platform {

HttpRemoteConfig::HttpRemoteConfig(HttpClient* http, std::string url)
    : http_(http), url_(std::move(url)) {}

// Sends no request: it only looks at the address and client, and the result is already fulfilled
// on return.
engine::Pending<DependencyStatus> HttpRemoteConfig::check_and_fix_dependencies() {
  engine::Pending<DependencyStatus> result;
  if (url_.empty())
    result.fulfil(DependencyStatus::UnavailableNoEndpoint);
  else if (!is_web_address(url_))
    result.fulfil(DependencyStatus::UnavailableBadEndpoint);
  else if (!http_)
    result.fulfil(DependencyStatus::UnavailableNoNetworkLayer);
  else
    result.fulfil(DependencyStatus::Available);
  return result;
}

engine::Pending<FetchTask> HttpRemoteConfig::fetch(std::chrono::seconds cache_expiration) {
  engine::Pending<FetchTask> task;
  const auto age = std::chrono::system_clock::now() - fetch_time_;
  // Only a successful last fetch counts as cached. With an expiration of 3600 seconds, a success
  // 600 seconds old is answered at once, and one exactly 3600 seconds old is requested again.
  if (have_fetched_ && status_ == LastFetchStatus::Success && age < cache_expiration) {
    task.fulfil(FetchTask{false, false, true});
    return task;
  }
  if (!http_ || !is_web_address(url_)) {
    status_ = LastFetchStatus::Failure;
    reason_ = FetchFailureReason::Error;
    task.fulfil(FetchTask{false, true, false});
    return task;
  }
  status_ = LastFetchStatus::Pending;
  in_flight_.push_back({http_->get(url_), task, {}, false});
  return task;
}

engine::Pending<bool> HttpRemoteConfig::fetch_and_activate() {
  // Values from an earlier fetch go live at once, even if the new request fails or cannot start.
  if (have_fetched_) active_ = fetched_;
  engine::Pending<bool> activated;
  if (!http_ || !is_web_address(url_)) {
    activated.fulfil(false);
    return activated;
  }
  in_flight_.push_back({http_->get(url_), {}, activated, true});
  return activated;
}

std::optional<std::string> HttpRemoteConfig::get_value(const std::string& key) const {
  const auto it = active_.find(key);
  if (it == active_.end()) return std::nullopt;
  return it->second;
}

void HttpRemoteConfig::poll() {
  for (std::size_t i = 0; i < in_flight_.size();) {
    if (!in_flight_[i].reply.ready()) {
      ++i;
      continue;
    }
    // Taken out of the list before completion; the index stays put because erasing moves the next
    // request into this slot.
    InFlight f = std::move(in_flight_[i]);
    in_flight_.erase(in_flight_.begin() + static_cast<std::ptrdiff_t>(i));
    complete(f);
  }
}

void HttpRemoteConfig::complete(InFlight& f) {
  const HttpResponse& r = f.reply.result();
  fetch_time_ = std::chrono::system_clock::now();
  std::string error;
  std::vector<std::string> skipped;
  std::optional<Values> values;
  if (r.success) values = parse_values(r.body, &error, &skipped);
  for (const auto& name : skipped)
    engine::log_line("Remote config: \"" + printable(name, 80) +
                     "\" is not a text value; left out");
  // Earlier fetched and active values survive a failure. A 404 reply gives Error, while a
  // successful reply whose body does not parse gives Invalid.
  if (!values) {
    engine::log_line("Remote config: fetch failed: " + printable(r.success ? error : r.error));
    status_ = LastFetchStatus::Failure;
    reason_ = r.success ? FetchFailureReason::Invalid : FetchFailureReason::Error;
    f.task.fulfil(FetchTask{false, true, false});
    f.activated.fulfil(false);
    return;
  }
  fetched_ = std::move(*values);
  have_fetched_ = true;
  status_ = LastFetchStatus::Success;
  reason_ = FetchFailureReason::None;
  if (f.activate) active_ = fetched_;
  f.task.fulfil(FetchTask{false, false, true});
  f.activated.fulfil(f.activate);
}

// A member of another kind does not fail the whole body: {"a":"x","b":3} yields a, and b is
// reported as skipped.
std::optional<HttpRemoteConfig::Values> HttpRemoteConfig::parse_values(
    std::string_view body, std::string* error, std::vector<std::string>* skipped) {
  const auto json = parse_json_object(body, error);
  if (!json) return std::nullopt;
  Values values;
  // Every member is a key of its own: text values are kept, the others named.
  for (const auto& [key, value] : json->items()) {
    if (json_fit(value, JsonKind::Text) == JsonFit::Fits)
      values[key] = value.get<std::string>();
    else if (skipped)
      skipped->push_back(key);
  }
  return values;
}

}  // namespace platform
