#pragma once

// What an ad network draws keeps its size on the page, whatever the screen: a banner is 320 x 50
// CSS px on every phone, and a full-screen ad's close button keeps a thumb's width (24 CSS px) in
// from the safe area's edge. The creatives are built in reference units as at one unit per CSS
// px; this follows the canvas's units per CSS px each frame.

#include <vector>

#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace engine {
class Node;
class UiRect;
class Text;
}  // namespace engine

namespace platform::adsim {

// Units per CSS px of the canvas above node (1 where there is none).
float units_per_css_px(const engine::Node& node);

// Scales its node's rect and every rect and text below it by the canvas's units per CSS px.
class PageSized : public engine::Component {
 public:
  void follow();

 protected:
  void start() override { follow(); }
  void update() override { follow(); }

 private:
  struct Built {
    engine::UiRect* rect;
    engine::Vec2 position;
    engine::Vec2 size;
    engine::Text* text;
    float font_size;
  };
  std::vector<Built> built_;
};

// Keeps its rect (anchored in a corner) at least margin_css CSS px in from the edges it is
// anchored to, and no nearer than where it was built.
class PageMargin : public engine::Component {
 public:
  float margin_css = 24.0f;
  void follow();

 protected:
  void start() override { follow(); }
  void update() override { follow(); }

 private:
  bool known_ = false;
  engine::Vec2 built_{0.0f};
};

}  // namespace platform::adsim
