/*
 * Keeps a list of deadlines on the stage's clock and runs the callbacks that have come due each
 * time the world calls its poller.
 */
#include "platform/adsim/ad_clock.h"

#include <utility>

#include "engine/scene/world.h"
#include "platform/adsim/ad_stage.h"

namespace platform::adsim {

AdClock::AdClock(AdStage& stage) : stage_(stage) {
  poller_ = stage_.world().add_poller([this] { poll(); });
}

// The poller holds a bare this, so it must not outlive the clock.
AdClock::~AdClock() { stage_.world().remove_poller(poller_); }

void AdClock::after(double seconds, std::function<void()> fire) {
  timers_.push_back(Timer{stage_.now() + seconds, std::move(fire)});
}

void AdClock::poll() {
  if (timers_.empty()) return;
  const double now = stage_.now() + 1e-9;
  // Due timers leave the list before any runs, because a callback may call after and so change
  // timers_ during the loop.
  std::vector<Timer> due;
  for (std::size_t i = 0; i < timers_.size();) {
    if (timers_[i].at <= now) {
      due.push_back(std::move(timers_[i]));
      timers_.erase(timers_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  for (Timer& t : due) t.fire();
}

}  // namespace platform::adsim
