/*
 * Publishes both networks and the overlay query to the world, and withdraws them on destruction
 * while the members are still alive. showing() reads the state from the active ad nodes in the
 * world, not from the networks.
 */
#include "platform/adsim/simulated_ad_services.h"

#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "platform/adsim/ad_countdown.h"
#include "platform/adsim/ad_creatives.h"

namespace platform::adsim {

SimulatedAdServices::SimulatedAdServices(engine::World& world, const AdSimulation& simulation)
    : world_(world),
      stage_(world),
      main_(stage_, simulation.main),
      second_(stage_, simulation.second) {
  world_.provide<MainAdNetwork>(&main_);
  world_.provide<SecondAdNetwork>(&second_);
  world_.provide<AdOverlayQuery>(this);
}

SimulatedAdServices::~SimulatedAdServices() {
  world_.provide<MainAdNetwork>(nullptr);
  world_.provide<SecondAdNetwork>(nullptr);
  world_.provide<AdOverlayQuery>(nullptr);
  // An ad still on screen must not leave the game paused for good.
  while (stage_.pauses_held() > 0) stage_.release_pause();
}

AdOverlay SimulatedAdServices::showing() const {
  AdOverlay ad;
  if (const engine::Node* video = world_.find_active(kRewardedNode)) {
    const auto* clock = video->get_component<AdCountdown>();
    ad.kind = AdOverlay::Kind::Rewarded;
    // The reward is pending until the countdown reaches its end; a video node without a countdown
    // reports none pending.
    ad.reward_pending = clock && !clock->reached_end();
  } else if (world_.find_active(kInterstitialNode)) {
    ad.kind = AdOverlay::Kind::Interstitial;
  } else {
    return ad;
  }
  ad.close_button = kCloseButton;
  return ad;
}

}  // namespace platform::adsim
