#pragma once

// Real-time timers of a test network, fired from a world poller at the start of a frame, on the
// main thread. A timer set while timers fire waits for the next frame.

#include <cstddef>
#include <functional>
#include <vector>

namespace engine {
class World;
}

namespace platform::adsim {

class AdStage;

class AdClock {
 public:
  explicit AdClock(AdStage& stage);
  ~AdClock();
  AdClock(const AdClock&) = delete;
  AdClock& operator=(const AdClock&) = delete;

  void after(double seconds, std::function<void()> fire);
  std::size_t pending() const { return timers_.size(); }

 private:
  struct Timer {
    double at;
    std::function<void()> fire;
  };
  AdStage& stage_;
  std::size_t poller_ = 0;
  std::vector<Timer> timers_;
  void poll();
};

}  // namespace platform::adsim
