/*
 * Builds interface nodes in layers: rect and fill create a node with its UiRect, image, backdrop
 * and label add one component to such a node, and button puts an icon and a caption inside its own
 * rect. Sound is shared state: set_click_sound stores the current source and on_click copies it
 * into each listener, so the source has to be set before the listeners are added.
 */
#include "content/kit/ui_kit.h"

#include "content/kit/banner_strip.h"

#include <algorithm>
#include <iterator>

#include "engine/audio/audio_source.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace content::ui {

namespace {

// The click of the scene being built; each listener keeps the one it was made with.
engine::Ref<engine::AudioSource>& click_sound() {
  static engine::Ref<engine::AudioSource> sound;
  return sound;
}

}  // namespace

engine::Node& rect(engine::World& w, engine::Node& parent, const std::string& name, Vec2 anchor,
                   Vec2 pos, Vec2 size) {
  engine::Node& n = w.create_node(name, &parent);
  // The anchor goes in twice, the second time as the pivot, so a rect at kBottomRight grows up and
  // left from that corner and needs negative offsets to move inwards.
  n.add_component<engine::UiRect>().at(anchor, pos, size, anchor);
  return n;
}

engine::Node& fill(engine::World& w, engine::Node& parent, const std::string& name, float inset) {
  engine::Node& n = w.create_node(name, &parent);
  n.add_component<engine::UiRect>().stretch(inset);
  return n;
}

engine::Node& above_banner(engine::World& w, engine::Node& parent, const std::string& name) {
  engine::Node& n = w.create_node(name, &parent);
  engine::UiRect& r = n.add_component<engine::UiRect>().stretch();
  // A stretched rect's size is an amount added to the parent's. Taking 100 off the height and
  // raising the centre by 50 keeps the top edge in place and lifts the bottom edge by 100.
  r.size.y = -kBannerBand;
  r.position.y = -kBannerBand * 0.5f;
  auto& clear = n.add_component<BannerClearance>();
  clear.sizes = true;
  clear.size_per_band = 1.0f;
  clear.position_per_band = 0.5f;
  // follow returns early when no canvas is above the node yet; the sizes set from kBannerBand then
  // stand until a later frame finds one.
  clear.follow();
  return n;
}

engine::Image& image(engine::World& w, engine::Node& parent, const std::string& name,
                     const std::string& sprite, Vec4 color, Vec2 anchor, Vec2 pos, Vec2 size,
                     bool blocks) {
  engine::Node& n = rect(w, parent, name, anchor, pos, size);
  auto& img = n.add_component<engine::Image>();
  img.sprite = engine::Sprite{sprite};
  img.color = color;
  // A new frame or glow sprite must be added to this list, or it will keep its own proportions
  // instead of filling the rect. The empty name covers an image with no sprite.
  img.raycast_target = blocks;
  // Icons keep their shape; frames and glows stretch to the rect.
  static const char* const kStretched[] = {
      "", "white", "rounded_rect", "rounded_rect_outline", "panel", "button", "glow"};
  img.preserve_aspect = std::none_of(std::begin(kStretched), std::end(kStretched),
                                     [&](const char* s) { return sprite == s; });
  return img;
}

engine::Image& backdrop(engine::World& w, engine::Node& parent, const std::string& name, Vec4 color,
                        bool blocks) {
  engine::Node& n = fill(w, parent, name);
  n.get_component<engine::UiRect>()->frame = engine::UiFrame::Canvas;
  auto& img = n.add_component<engine::Image>();
  img.color = color;
  img.raycast_target = blocks;
  return img;
}

engine::Text& label(engine::World& w, engine::Node& parent, const std::string& name,
                    const std::string& text, float font_size, Vec4 color, Vec2 anchor, Vec2 pos,
                    Vec2 size, bool outline, engine::TextAlign align) {
  engine::Node& n = rect(w, parent, name, anchor, pos, size);
  auto& t = n.add_component<engine::Text>();
  t.text = text;
  t.font_size = font_size;
  t.color = color;
  t.outline = outline;
  t.align = align;
  return t;
}

engine::Button& button(engine::World& w, engine::Node& parent, const std::string& name, Vec2 anchor,
                       Vec2 pos, Vec2 size, const ButtonStyle& style) {
  engine::Node& n = rect(w, parent, name, anchor, pos, size);
  auto& img = n.add_component<engine::Image>();
  img.sprite = engine::Sprite{style.sprite};
  img.color = style.color;
  auto& b = n.add_component<engine::Button>();
  // The height sets the icon's size on wide buttons and the width on square ones: 300 x 88 gives
  // 54.56, while 88 x 88 gives 44.
  const float icon = style.icon.empty() ? 0.0f : std::min(size.y * 0.62f, size.x * 0.5f);
  if (!style.icon.empty()) {
    // Alone, the icon sits in the middle; with a caption, at the left.
    const bool alone = style.caption.empty();
    // The icon is made without blocking the pointer, so a press on it reaches the button's own
    // picture.
    image(w, n, "Icon", style.icon, style.icon_color, alone ? kCentre : kLeft,
          alone ? Vec2{0.0f} : Vec2{size.y * 0.22f, 0.0f}, Vec2{icon});
  }
  if (!style.caption.empty()) {
    // On a 300 x 88 button with an icon the caption starts at 19.36 + 54.56 + 4 = 77.92 and is
    // 210.08 wide, which leaves 12 units free at the right. Without an icon it starts at 12 and is
    // 276 wide.
    const float left = style.icon.empty() ? 12.0f : size.y * 0.22f + icon + 4.0f;
    label(w, n, "Caption", style.caption, style.font_size, style.caption_color, kLeft, {left, 0.0f},
          {size.x - left - 12.0f, size.y * 0.8f}, true);
  }
  return b;
}

// The caption stays empty, which makes button centre the icon.
ButtonStyle round_icon(Vec4 color, const std::string& icon) {
  ButtonStyle s;
  s.sprite = "circle";
  s.color = color;
  s.icon = icon;
  return s;
}

ButtonStyle captioned(Vec4 color, const std::string& icon, const std::string& caption,
                      float font_size) {
  ButtonStyle s;
  s.color = color;
  s.icon = icon;
  s.caption = caption;
  s.font_size = font_size;
  return s;
}

void set_click_sound(engine::AudioSource* sound) { click_sound() = sound; }

void on_click(engine::Button& button, std::function<void()> action) {
  // The reference is looked up again on each click, so once the source is gone the action still
  // runs, only without a sound.
  button.add_listener([sound = click_sound(), action = std::move(action)] {
    if (engine::AudioSource* s = sound.get()) s->play();
    action();
  });
}

}  // namespace content::ui
