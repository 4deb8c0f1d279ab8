#pragma once

// Building interface nodes: rects placed at an anchor of their parent, pictures, labels and
// buttons, in the canvas's reference units (1280 x 720, origin top-left).

#include <functional>
#include <string>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"

namespace engine {
class World;
class Node;
class AudioSource;
}  // namespace engine

namespace content::ui {

using engine::Vec2;
using engine::Vec4;

inline constexpr Vec2 kTopLeft{0.0f, 0.0f};
inline constexpr Vec2 kTop{0.5f, 0.0f};
inline constexpr Vec2 kTopRight{1.0f, 0.0f};
inline constexpr Vec2 kLeft{0.0f, 0.5f};
inline constexpr Vec2 kCentre{0.5f, 0.5f};
inline constexpr Vec2 kRight{1.0f, 0.5f};
inline constexpr Vec2 kBottomLeft{0.0f, 1.0f};
inline constexpr Vec2 kBottom{0.5f, 1.0f};
inline constexpr Vec2 kBottomRight{1.0f, 1.0f};

// The game's colours.
namespace colour {
inline const Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline const Vec4 kInk{0.16f, 0.13f, 0.22f, 1.0f};
inline const Vec4 kDim{0.05f, 0.03f, 0.1f, 0.62f};
inline const Vec4 kCard{1.0f, 0.98f, 0.95f, 1.0f};
inline const Vec4 kBlood{0.86f, 0.1f, 0.16f, 1.0f};
inline const Vec4 kGreen{0.2f, 0.74f, 0.36f, 1.0f};
inline const Vec4 kOrange{1.0f, 0.56f, 0.1f, 1.0f};
inline const Vec4 kBlue{0.22f, 0.53f, 0.92f, 1.0f};
inline const Vec4 kPurple{0.55f, 0.33f, 0.85f, 1.0f};
inline const Vec4 kGold{1.0f, 0.82f, 0.23f, 1.0f};
inline const Vec4 kGrey{0.55f, 0.55f, 0.6f, 1.0f};
inline const Vec4 kClear{1.0f, 1.0f, 1.0f, 0.0f};
}  // namespace colour

// The ad banner's strip at the bottom centre of the safe area: the banner's 50 units and the
// clearance a thumb needs (24 CSS px on the smallest phone, 740 x 360, where a unit is half a CSS
// px). Controls above it or beside it keep clear of the ad.
inline constexpr float kBannerHeight = 50.0f;
inline constexpr float kBannerWidth = 320.0f;
inline constexpr float kBannerBand = 100.0f;
// The smallest touch target, 44 CSS px on that phone.
inline constexpr float kTouchMin = 88.0f;

// A rect of size at `pos` from the parent's `anchor` point; the same point of the rect is its
// pivot, so (24, 24) from the top-left corner is 24 units in from that corner.
engine::Node& rect(engine::World& w, engine::Node& parent, const std::string& name, Vec2 anchor,
                   Vec2 pos, Vec2 size);
engine::Node& fill(engine::World& w, engine::Node& parent, const std::string& name,
                   float inset = 0.0f);
// The parent's rect without the banner's strip at the bottom: where cards sit.
engine::Node& above_banner(engine::World& w, engine::Node& parent, const std::string& name);

// A picture; it lets the pointer through unless `blocks` (a modal's backdrop blocks it). A backdrop
// covers the whole screen, under the notch and the banner too.
engine::Image& image(engine::World& w, engine::Node& parent, const std::string& name,
                     const std::string& sprite, Vec4 color, Vec2 anchor, Vec2 pos, Vec2 size,
                     bool blocks = false);
engine::Image& backdrop(engine::World& w, engine::Node& parent, const std::string& name, Vec4 color,
                        bool blocks);

engine::Text& label(engine::World& w, engine::Node& parent, const std::string& name,
                    const std::string& text, float font_size, Vec4 color, Vec2 anchor, Vec2 pos,
                    Vec2 size, bool outline = false,
                    engine::TextAlign align = engine::TextAlign::Center);

// A rounded button with an optional icon on the left and a caption.
struct ButtonStyle {
  std::string sprite = "button";
  Vec4 color = colour::kOrange;
  std::string icon;
  Vec4 icon_color = colour::kWhite;
  std::string caption;
  float font_size = 30.0f;
  Vec4 caption_color = colour::kWhite;
};
// A round button holding an icon, and a rounded one with an icon and a caption.
ButtonStyle round_icon(Vec4 color, const std::string& icon);
ButtonStyle captioned(Vec4 color, const std::string& icon, const std::string& caption,
                      float font_size);
engine::Button& button(engine::World& w, engine::Node& parent, const std::string& name, Vec2 anchor,
                       Vec2 pos, Vec2 size, const ButtonStyle& style);

// Click listeners that reach the component through a weak reference, with the click sound first.
void set_click_sound(engine::AudioSource* sound);
void on_click(engine::Button& button, std::function<void()> action);

template <class T>
void bind(engine::Button& button, T& component, void (T::*handler)()) {
  on_click(button, [target = engine::Ref<T>(component), handler] {
    if (T* t = target.get()) (t->*handler)();
  });
}

}  // namespace content::ui
