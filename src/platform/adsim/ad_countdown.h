#pragma once

#include <functional>
#include <optional>

#include "engine/base/ref.h"
#include "engine/scene/component.h"
#include "platform/adsim/ad_simulation.h"

namespace engine {
class Text;
class Image;
class Node;
}  // namespace engine

namespace platform::adsim {

// The clock of a rewarded video. It runs on real (unscaled) time, since game time stands still
// while the ad shows; update counts down, shows the seconds left and fills the progress bar.
class AdCountdown : public engine::Component {
 public:
  double seconds = 5.0;
  std::optional<ScriptedResult> script;
  engine::Ref<engine::Text> label;
  engine::Ref<engine::Image> bar;
  engine::Ref<engine::Node> done_mark;
  std::function<void()> on_end;
  std::function<void(bool reached_end)> on_close;

  bool reached_end() const { return ended_; }
  double elapsed() const { return elapsed_; }
  // The close control: early (no reward) or after the end. Removes the creative.
  void close();

 protected:
  void update() override;

 private:
  double elapsed_ = 0.0;
  bool ended_ = false;
  bool closed_ = false;
};

}  // namespace platform::adsim
