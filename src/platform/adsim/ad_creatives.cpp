/*
 * Builds the test ads as node trees under the stage's layer and hands back the root node of each.
 * The helpers stack up: rect places a node, picture and text put an image or words on it, and
 * screen, tag, showcase, small_print and close_button assemble the parts the creatives have in
 * common. After building, control comes back through callbacks: the banner passes on its taps, the
 * interstitial's close control removes the ad itself, and the rewarded ad leaves its timing and
 * closing to an AdCountdown on its root.
 */
#include "platform/adsim/ad_creatives.h"

#include <memory>

#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "platform/adsim/ad_countdown.h"
#include "platform/adsim/ad_stage.h"
#include "platform/adsim/page_sized.h"

namespace platform::adsim {

namespace {

using engine::Vec2;
using engine::Vec4;

// Anchors are fractions of the parent with y growing downwards, so {0.5, 1} is the middle of the
// bottom edge. As rect uses the anchor as pivot too, an offset from the bottom or right edge has
// to be negative to stay inside.
const Vec2 kTopLeft{0.0f, 0.0f};
const Vec2 kTopRight{1.0f, 0.0f};
const Vec2 kLeft{0.0f, 0.5f};
const Vec2 kCentre{0.5f, 0.5f};
const Vec2 kBottom{0.5f, 1.0f};

const Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Vec4 kInk{0.12f, 0.13f, 0.2f, 1.0f};
const Vec4 kMuted{0.45f, 0.47f, 0.55f, 1.0f};
const Vec4 kTagYellow{1.0f, 0.8f, 0.16f, 1.0f};
const Vec4 kTeal{0.1f, 0.62f, 0.6f, 1.0f};
const Vec4 kNight{0.05f, 0.06f, 0.12f, 0.96f};

// A rect whose anchor point is also its pivot, so a position counts inwards from that point.
engine::Node& rect(engine::World& w, engine::Node& parent, const std::string& name, Vec2 anchor,
                   Vec2 pos, Vec2 size) {
  engine::Node& n = w.create_node(name, &parent);
  n.add_component<engine::UiRect>().at(anchor, pos, size, anchor);
  return n;
}

// Images let presses through unless blocks is set; the banner body and the close control set it
// because they carry a button.
engine::Image& picture(engine::World& w, engine::Node& parent, const std::string& name,
                       const std::string& sprite, Vec4 colour, Vec2 anchor, Vec2 pos, Vec2 size,
                       bool blocks = false) {
  engine::Node& n = rect(w, parent, name, anchor, pos, size);
  auto& image = n.add_component<engine::Image>();
  image.sprite = engine::Sprite{sprite};
  image.color = colour;
  image.raycast_target = blocks;
  // The two plain shapes, and an image with no sprite, may stretch to fill their box; icons such
  // as the star or the cross keep their proportions.
  image.preserve_aspect = sprite != "rounded_rect" && sprite != "white" && !sprite.empty();
  return image;
}

engine::Text& text(engine::World& w, engine::Node& parent, const std::string& name,
                   const std::string& words, float size, Vec4 colour, Vec2 anchor, Vec2 pos,
                   Vec2 box, engine::TextAlign align = engine::TextAlign::Center) {
  engine::Node& n = rect(w, parent, name, anchor, pos, box);
  auto& t = n.add_component<engine::Text>();
  t.text = words;
  t.font_size = size;
  t.color = colour;
  t.align = align;
  return t;
}

// The full screen under a full-screen ad: it takes every press, so nothing of the game reacts.
engine::Node& screen(AdStage& stage, const char* name) {
  engine::World& w = stage.world();
  engine::Node& root = w.create_node(name, &stage.layer());
  root.add_component<engine::UiRect>().stretch().frame = engine::UiFrame::Canvas;
  auto& shade = root.add_component<engine::Image>();
  shade.color = kNight;
  shade.raycast_target = true;
  return root;
}

void tag(engine::World& w, engine::Node& parent, Vec2 pos) {
  engine::Node& t =
      picture(w, parent, "TestAdTag", "rounded_rect", kTagYellow, kTopLeft, pos, {150.0f, 42.0f})
          .node();
  text(w, t, "Caption", "Test Ad", 26.0f, kInk, kCentre, {0.0f, 0.0f}, {150.0f, 42.0f});
}

void small_print(engine::World& w, engine::Node& parent, const AdBrand& brand, Vec2 pos,
                 float width) {
  // The escaped bytes are a middle dot in UTF-8, set between network and unit. With an empty unit
  // the separator goes too, so the line does not end in a stray dot.
  const std::string unit = brand.unit.empty() ? std::string() : " \xC2\xB7 " + brand.unit;
  text(w, parent, "SmallPrint", brand.network + unit, 26.0f, kMuted, kBottom, pos, {width, 34.0f});
}

engine::Button& close_button(engine::World& w, engine::Node& parent,
                             std::function<void()> on_click) {
  engine::Image& face = picture(w, parent, kCloseButton, "circle", Vec4{1.0f, 1.0f, 1.0f, 0.92f},
                                kTopRight, {-28.0f, 28.0f}, {88.0f, 88.0f}, true);
  // Clear of a notch or a rounded corner, whatever covers the screen's edge.
  face.node().get_component<engine::UiRect>()->frame = engine::UiFrame::SafeArea;
  picture(w, face.node(), "Cross", "cross", kInk, kCentre, {0.0f, 0.0f}, {40.0f, 40.0f});
  // The button sits on the face node itself, so the whole 88 unit box is the control and the cross
  // is mere decoration.
  auto& b = face.node().add_component<engine::Button>();
  b.add_listener(std::move(on_click));
  face.node().add_component<PageMargin>().follow();
  return b;
}

// The advertised "app" of every test creative: an icon, a name and a few stars.
void showcase(engine::World& w, engine::Node& card, float top) {
  // Everything hangs from top, measured down from the card's upper edge. With top = 70 the icon
  // covers 70 to 220, the name 240 to 296 and the stars 302 to 336, which leaves the lower part of
  // the 520 unit card to the caller.
  engine::Node& icon = picture(w, card, "AppIcon", "rounded_rect", kTeal, {0.5f, 0.0f}, {0.0f, top},
                               {150.0f, 150.0f})
                           .node();
  picture(w, icon, "Glyph", "star", kWhite, kCentre, {0.0f, 0.0f}, {90.0f, 90.0f});
  text(w, card, "AppName", "Sample App", 46.0f, kInk, {0.5f, 0.0f}, {0.0f, top + 170.0f},
       {600.0f, 56.0f});
  // Centres the row of five: i = 0 lands at -80, i = 2 at 0 and i = 4 at 80. The 34 unit stars at
  // a step of 40 leave gaps of 6.
  for (int i = 0; i < 5; ++i)
    picture(w, card, "Rating", "star", kTagYellow, {0.5f, 0.0f},
            {(static_cast<float>(i) - 2.0f) * 40.0f, top + 232.0f}, {34.0f, 34.0f});
}

}  // namespace

engine::Node& build_banner(AdStage& stage, const AdBrand& brand, std::function<void()> on_click) {
  engine::World& w = stage.world();
  // The phone banner, flush with the bottom of the safe area (above a home bar).
  engine::Image& body =
      picture(w, stage.layer(), kBannerNode, "white", Vec4{0.97f, 0.97f, 1.0f, 1.0f}, kBottom,
              {0.0f, 0.0f}, {320.0f, 50.0f}, true);
  engine::Node& n = body.node();
  n.get_component<engine::UiRect>()->frame = engine::UiFrame::SafeArea;
  engine::Node& t =
      picture(w, n, "TestAdTag", "rounded_rect", kTagYellow, kTopLeft, {4.0f, 4.0f}, {64.0f, 20.0f})
          .node();
  text(w, t, "Caption", "Test Ad", 14.0f, kInk, kCentre, {0.0f, 0.0f}, {64.0f, 20.0f});
  // The row is packed by hand into 320 units: the tag ends at 68, the icon covers 74 to 112 and
  // the texts run from 120 to 316. Vertically the headline takes 6 to 28 and the small print 28 to
  // 46 of the 50, so a change to one size means moving its neighbours.
  engine::Node& icon =
      picture(w, n, "AppIcon", "rounded_rect", kTeal, kLeft, {74.0f, 0.0f}, {38.0f, 38.0f}).node();
  picture(w, icon, "Glyph", "star", kWhite, kCentre, {0.0f, 0.0f}, {24.0f, 24.0f});
  text(w, n, "Headline", "This is a test banner.", 14.0f, kInk, kLeft, {120.0f, -8.0f},
       {196.0f, 22.0f}, engine::TextAlign::Left);
  text(w, n, "SmallPrint", brand.network, 13.0f, kMuted, kLeft, {120.0f, 12.0f}, {196.0f, 18.0f},
       engine::TextAlign::Left);
  // A tap is only reported. Nothing here takes the banner down, so that is left to whoever holds
  // the returned node.
  n.add_component<engine::Button>().add_listener(std::move(on_click));
  // Built at one unit a CSS px: on the page it is a phone banner's 320 x 50 CSS px.
  n.add_component<PageSized>().follow();
  return n;
}

engine::Node& build_interstitial(AdStage& stage, const AdBrand& brand,
                                 std::function<void()> on_close) {
  engine::World& w = stage.world();
  engine::Node& root = screen(stage, kInterstitialNode);
  engine::Node& card =
      picture(w, root, "Card", "rounded_rect", kWhite, kCentre, {0.0f, 0.0f}, {760.0f, 520.0f})
          .node();
  tag(w, card, {24.0f, 24.0f});
  text(w, card, "Kind", "Interstitial", 26.0f, kMuted, kTopRight, {-28.0f, 28.0f}, {300.0f, 34.0f},
       engine::TextAlign::Right);
  showcase(w, card, 70.0f);
  // Offsets count up from the card's lower edge: the install face covers 386 to 458 and the small
  // print 468 to 502 of the 520. It has no button, so pressing it does nothing.
  engine::Node& cta =
      picture(w, card, "Install", "rounded_rect", kTeal, kBottom, {0.0f, -62.0f}, {300.0f, 72.0f})
          .node();
  text(w, cta, "Caption", "INSTALL", 32.0f, kWhite, kCentre, {0.0f, 0.0f}, {300.0f, 72.0f});
  small_print(w, card, brand, {0.0f, -18.0f}, 720.0f);
  engine::Ref<engine::Node> self(root);
  // The flag is shared through a pointer because a std::function may be copied, and every copy
  // must see that the ad has closed. It is set before on_close runs, so a second press, or one
  // arriving from within the callback, returns at once.
  auto closed = std::make_shared<bool>(false);
  close_button(w, root, [self, closed, on_close = std::move(on_close)] {
    if (*closed) return;
    *closed = true;
    // If the creative was already removed some other way, the reference is empty and on_close is
    // still called.
    if (engine::Node* n = self.get()) n->destroy();
    if (on_close) on_close();
  });
  return root;
}

engine::Node& build_rewarded(AdStage& stage, const AdBrand& brand, double seconds,
                             std::optional<ScriptedResult> script, std::function<void()> on_end,
                             std::function<void(bool reached_end)> on_close) {
  engine::World& w = stage.world();
  engine::Node& root = screen(stage, kRewardedNode);
  engine::Node& card =
      picture(w, root, "Card", "rounded_rect", kWhite, kCentre, {0.0f, 0.0f}, {760.0f, 520.0f})
          .node();
  tag(w, card, {24.0f, 24.0f});
  text(w, card, "Kind", "Rewarded video", 26.0f, kMuted, kTopRight, {-28.0f, 28.0f},
       {300.0f, 34.0f}, engine::TextAlign::Right);
  showcase(w, card, 70.0f);
  picture(w, card, "BarBack", "rounded_rect", Vec4{0.88f, 0.89f, 0.93f, 1.0f}, kBottom,
          {0.0f, -112.0f}, {560.0f, 22.0f});
  // Lies exactly over BarBack, with the same anchor, offset and size, so the two must be changed
  // together. It starts empty and the clock fills it.
  engine::Image& bar =
      picture(w, card, "Bar", "rounded_rect", kTeal, kBottom, {0.0f, -112.0f}, {560.0f, 22.0f});
  bar.fill_method = engine::FillMethod::Horizontal;
  bar.fill_amount = 0.0f;
  engine::Text& count =
      text(w, card, "Countdown", "", 34.0f, kInk, kBottom, {0.0f, -54.0f}, {560.0f, 44.0f});
  engine::Node& done =
      picture(w, card, "Earned", "check", kTeal, kBottom, {-170.0f, -56.0f}, {40.0f, 40.0f}).node();
  done.set_active(false);
  small_print(w, card, brand, {0.0f, -14.0f}, 720.0f);

  // The clock lives on the root, so it goes when the creative is destroyed. It gets both callbacks
  // and references to the label, bar and tick, which are built first for that reason.
  auto& clock = root.add_component<AdCountdown>();
  clock.seconds = seconds;
  clock.script = script;
  clock.label = count;
  clock.bar = bar;
  clock.done_mark = done;
  clock.on_end = std::move(on_end);
  clock.on_close = std::move(on_close);
  // Rounds up to whole seconds, so 4.2 becomes 5.199 and shows 5, while an exact 5.0 becomes 5.999
  // and still shows 5. This gives the label its text before the clock's first update.
  count.text = "Reward in " + std::to_string(static_cast<int>(seconds + 0.999)) + " s";
  engine::Ref<AdCountdown> c(clock);
  // Unlike the interstitial, the button neither destroys the root nor calls on_close: the clock
  // does the closing, as it knows whether the end was reached. Once the clock is gone, a press
  // does nothing.
  close_button(w, root, [c] {
    if (AdCountdown* k = c.get()) k->close();
  });
  return root;
}

}  // namespace platform::adsim
