#pragma once

#include <string>

#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "platform/net/remote_config.h"
#include "platform/services/settings.h"

namespace game {

// The first link of the ad-settings chain: once a run, fetches the ad-ID server's address from
// remote configuration, stores it under IDValueStorage::Serverlink and switches on AdsIDGet of its
// node. A single instance on a node that survives scene loads; a later copy destroys its node.
// awake claims the instance, start runs the chain; both continuations resume on the main thread.
class RemoteConfigLink : public engine::Component {
 public:
  static engine::Ref<RemoteConfigLink> instance;

  bool istest = false;
  std::string Serverlink = platform::Settings{}.ad_id_server;
  platform::DependencyStatus dependencyStatus = platform::DependencyStatus::UnavailableNoEndpoint;
  platform::RemoteConfig* remotconfig = nullptr;

 protected:
  void awake() override;
  void start() override;

 private:
  engine::Routine CheckDependencies(platform::RemoteConfig* client);
  void InitializeRemoteConfig(platform::RemoteConfig* client);
  void FetchDataAsync();
  engine::Routine AwaitFetch(engine::Pending<platform::FetchTask> task);
  void FetchComplete(const platform::FetchTask& task);
  void DisplayData();
  void SwitchOnAdsIDGet();
};

}  // namespace game
