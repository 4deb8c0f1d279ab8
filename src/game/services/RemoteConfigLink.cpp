/*
 * Carries a server address from remote configuration, or in test mode from the component's own
 * field, into the preference store, then enables the node's AdsIDGet. The online path is a chain
 * in which each step starts the next: dependency check, choice of the default instance, fetch,
 * storing the value. A step that fails ends the chain with AdsIDGet not switched on, and nothing
 * here tries again. remotconfig has to be set before the fetch starts, because the later steps
 * dereference it.
 */
#include "game/services/RemoteConfigLink.h"

#include <ctime>

#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/store/prefs.h"
#include "game/services/AdsIDGet.h"
#include "game/services/IDValueStorage.h"
#include "platform/device/device.h"

namespace game {

engine::Ref<RemoteConfigLink> RemoteConfigLink::instance;

namespace {

// Whole seconds in UTC, whatever the device's time zone: the epoch itself gives "1970-01-01
// 00:00:00 UTC", 23 characters plus the terminator, which fits the 32-byte buffer.
std::string utc_text(std::chrono::system_clock::time_point t) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &tm);
  return text;
}

}  // namespace

void RemoteConfigLink::awake() {
  if (instance && instance.get() != this) {
    node().destroy();
    return;
  }
  instance = this;
  node().survive_loads();
}

void RemoteConfigLink::start() {
  // Repeats the test of awake, so a copy that lost the claim starts no second chain.
  if (instance.get() != this) return;
  // Test mode comes before the device check, so it works offline and without a remote
  // configuration service.
  if (istest) {
    world().prefs().set_string(IDValueStorage::Serverlink, Serverlink);
    world().prefs().save();
    SwitchOnAdsIDGet();
    return;
  }
  const auto* device = world().service<platform::Device>();
  if (!device || !device->online()) return;
  auto* client = world().service<platform::RemoteConfig>();
  if (!client) {
    engine::log_line("Could not resolve all remote config dependencies: UnavailableNoNetworkLayer");
    return;
  }
  start_routine(CheckDependencies(client));
}

engine::Routine RemoteConfigLink::CheckDependencies(platform::RemoteConfig* client) {
  dependencyStatus = co_await client->check_and_fix_dependencies();
  if (dependencyStatus != platform::DependencyStatus::Available) {
    engine::log_line(std::string("Could not resolve all remote config dependencies: ") +
                     platform::dependency_status_name(dependencyStatus));
    co_return;
  }
  InitializeRemoteConfig(client);
}

void RemoteConfigLink::InitializeRemoteConfig(platform::RemoteConfig* client) {
  remotconfig = &client->default_instance();
  engine::log_line("Remote config is configured and ready");
  FetchDataAsync();
}

void RemoteConfigLink::FetchDataAsync() {
  engine::log_line("Fetching data...");
  start_routine(AwaitFetch(remotconfig->fetch(std::chrono::seconds(0))));
}

engine::Routine RemoteConfigLink::AwaitFetch(engine::Pending<platform::FetchTask> task) {
  const platform::FetchTask done = co_await task;
  FetchComplete(done);
}

void RemoteConfigLink::FetchComplete(const platform::FetchTask& task) {
  if (!task.cancelled && !task.faulted && task.completed)
    engine::log_line("Fetch completed successfully!");
  // The client's own status decides what happens next; the task's flags above affect nothing but
  // the log line.
  switch (remotconfig->last_fetch_status()) {
    case platform::LastFetchStatus::Failure:
      (void)remotconfig->last_fetch_failure_reason();
      return;
    case platform::LastFetchStatus::Pending:
      return;
    case platform::LastFetchStatus::Success:
      (void)remotconfig->fetch_and_activate();
      engine::log_line("Remote data loaded and ready (last fetch time " +
                       utc_text(remotconfig->fetch_time()) + ").");
      DisplayData();
      return;
  }
}

void RemoteConfigLink::DisplayData() {
  // Without a value for the key, the address stored by an earlier run stays, and AdsIDGet is still
  // switched on. A new address is saved first, so it is in the store by the time AdsIDGet is
  // enabled.
  if (const auto link = remotconfig->get_value("ids_gameseverlink")) {
    world().prefs().set_string(IDValueStorage::Serverlink, *link);
    world().prefs().save();
  }
  SwitchOnAdsIDGet();
}

void RemoteConfigLink::SwitchOnAdsIDGet() {
  if (auto* ads = get_component<AdsIDGet>()) ads->set_enabled(true);
}

}  // namespace game
