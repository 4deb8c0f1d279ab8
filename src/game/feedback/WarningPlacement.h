#pragma once

#include <string>

#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace game {

// On the bite logic's warning label: "Watch out..!!" stands big over the mosquito, where it must
// be seen. A message that stays for the rest of the level ("Target Killed !") shows there for a
// moment, then glides into the top left corner, under the level, where it hides nothing.
class WarningPlacement : public engine::Component {
 public:
  std::string asideText = "Target Killed !";
  float showSeconds = 1.0f;
  float glideSeconds = 0.3f;
  // The corner place: top-left offset and size in the parent's reference units, and font size.
  engine::Vec2 asideAt{20.0f, 84.0f};
  engine::Vec2 asideSize{340.0f, 44.0f};
  float asideFont = 30.0f;

  // 0 in its place over the mosquito, 1 in the corner.
  float aside() const { return aside_; }

 protected:
  void awake() override;
  void update() override;

 private:
  engine::Vec2 rest_at_{0.0f};
  engine::Vec2 rest_size_{0.0f};
  float rest_font_ = 0.0f;
  std::string shown_;
  float t_ = 0.0f;
  float aside_ = 0.0f;
};

}  // namespace game
