// The start screen: tap anywhere to play; skins, info, settings and vibration at the bottom left;
// the speed-up with its level and price at the bottom right; the coin balance at the top right.
// The settings panel opens over it.

#include "content/kit/banner_strip.h"
#include "content/kit/scene_names.h"
#include "content/kit/tuning.h"
#include "content/kit/ui_kit.h"
#include "content/screens/pulse.h"
#include "content/screens/screens.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/slider.h"
#include "game/core/AllObjectInstance.h"
#include "game/screens/Score.h"
#include "game/screens/SettlingScript.h"
#include "game/screens/UIInputScript.h"

namespace content {

namespace {

using namespace ui;

const engine::Sprite kVibrationOn{"vibrate"};       // shown while the device vibrates (key 0)
const engine::Sprite kVibrationOff{"vibrate_off"};  // shown while it does not (key 1)

// A round button whose picture the code swaps, on a round backing; the press area is the
// whole backing.
engine::Button& vibration_button(engine::World& w, engine::Node& parent, Vec2 anchor, Vec2 pos,
                                 float size) {
  // The backing is a node of its own and the swapped picture a smaller one centred on it, so
  // changing the picture's sprite leaves the circle alone.
  engine::Node& back =
      image(w, parent, "VibrationBack", "circle", colour::kPurple, anchor, pos, Vec2{size}).node();
  engine::Node& n = rect(w, back, "btnVibret", kCentre, {0.0f, 0.0f}, Vec2{size * 0.7f});
  // Brings the press area back to the full circle: 0.7 of the size plus 0.15 on each side. At size
  // 92 the picture is 64.4 wide and the padding 13.8 a side, 92 in all. Change the two factors
  // together.
  n.get_component<engine::UiRect>()->touch_padding = Vec2{size * 0.15f};
  auto& img = n.add_component<engine::Image>();
  img.sprite = kVibrationOn;
  img.preserve_aspect = true;
  // The button sits on the inner node, so a caller that wants to move the whole control must take
  // node().parent(), as the bottom row does.
  return n.add_component<engine::Button>();
}

// Builds the panel under the start screen's node, named names::kSettings; build_start_screen finds
// it again by that name to wire the button that opens it.
void build_settings(SceneBuild& s, engine::Node& start) {
  engine::World& w = s.w;
  engine::Node& panel = fill(w, start, names::kSettings);
  // Hidden from the outset; the gear button turns it on and the cross turns it off. Neither builds
  // nor destroys anything, so the panel and its bindings are made just once.
  panel.set_active(false);
  auto& settings = panel.add_component<game::SettlingScript>();
  backdrop(w, panel, "Dim", colour::kDim, true);
  engine::Node& card = image(w, above_banner(w, panel, "Room"), "Card", "panel", colour::kCard,
                             kCentre, {0.0f, 0.0f}, {600.0f, 440.0f}, true)
                           .node();
  label(w, card, "Title", "SETTINGS", 50.0f, colour::kInk, kTop, {0.0f, 26.0f}, {400.0f, 60.0f});

  engine::Button& close = button(w, card, "btnCloseSettings", kTopRight, {14.0f, -14.0f},
                                 Vec2{kTouchMin}, round_icon(colour::kBlood, "cross"));
  // The handler keeps a Ref rather than a plain reference and tests it at each click, so a click
  // after the panel has gone does nothing.
  on_click(close, [panel = engine::Ref<engine::Node>(panel)] {
    if (panel) panel->set_active(false);
  });

  label(w, card, "VibrationLabel", "Vibration", 36.0f, colour::kInk, kTopLeft, {60.0f, 124.0f},
        {260.0f, 60.0f}, false, engine::TextAlign::Left);
  engine::Button& vibrate = vibration_button(w, card, kTopRight, {-70.0f, 110.0f}, kTouchMin);
  settings.btnVibret = vibrate;
  // The field names run opposite to the pictures: sprt_off holds the vibrating picture and sprt_on
  // the silent one. The start screen's own button is wired the same way, so the two must be
  // changed together.
  settings.sprt_off = kVibrationOn;
  settings.sprt_on = kVibrationOff;
  bind(vibrate, settings, &game::SettlingScript::Vibration);

  image(w, card, "SpeakerIcon", "speaker", colour::kInk, kTopLeft, {60.0f, 222.0f}, {54.0f, 54.0f});
  label(w, card, "VolumeLabel", "Volume", 36.0f, colour::kInk, kTopLeft, {128.0f, 218.0f},
        {180.0f, 60.0f}, false, engine::TextAlign::Left);
  // The track is 250 by 34. With the padding set below, 26 a side across and 27 up and down, the
  // press area comes to 302 by 88.
  engine::Node& slider_node =
      rect(w, card, "sliderVolume", kTopRight, {-60.0f, 232.0f}, {250.0f, 34.0f});
  auto& slider_image = slider_node.add_component<engine::Image>();
  slider_image.color = colour::kBlue;
  auto& slider = slider_node.add_component<engine::Slider>();
  // The knob overhangs the thin track; the press area takes it in and a thumb's height.
  slider_node.get_component<engine::UiRect>()->touch_padding = {26.0f, 27.0f};
  slider.min = 0.0f;
  slider.max = 1.0f;
  // The listener drops the value it is handed and calls VolumeSlider without arguments, so this
  // reference is what gives the script its slider. It is bound before the listener is added.
  settings.slider_vol = slider;
  slider.add_listener([target = engine::Ref<game::SettlingScript>(settings)](float) {
    if (auto* t = target.get()) t->VolumeSlider();
  });

  engine::Button& privacy = button(w, card, "btnPrivacy", kBottom, {0.0f, -32.0f}, {340.0f, 88.0f},
                                   captioned(colour::kBlue, "info", "Privacy Policy", 30.0f));
  bind(privacy, settings, &game::SettlingScript::PrivacyPolicy);
}

}  // namespace

// Needs s.start to be set, as it is dereferenced at once. Besides building the nodes it fills
// s.input, s.start_level and the hub's speed-up fields for code outside this function.
void build_start_screen(SceneBuild& s) {
  engine::World& w = s.w;
  engine::Node& start = *s.start;
  game::AllObjectInstance& hub = s.hub;
  auto& input = start.add_component<game::UIInputScript>();
  // A plain pointer to a component that the start node holds; SceneBuild does not own it.
  s.input = &input;

  // Under everything else: a tap anywhere but on another control starts the level; a pull or a
  // long press does not.
  engine::Node& tap = fill(w, start, names::kTap);
  tap.get_component<engine::UiRect>()->frame = engine::UiFrame::Canvas;
  tap.add_component<engine::Image>().color = colour::kClear;
  auto& tap_button = tap.add_component<engine::Button>();
  tap_button.tap_only = true;
  bind(tap_button, input, &game::UIInputScript::Tap);

  image(w, start, "TitleShade", "glow", Vec4{0.05f, 0.02f, 0.12f, 0.45f}, kTop, {0.0f, -40.0f},
        {1100.0f, 330.0f});
  image(w, start, "TitleIcon", "mosquito", colour::kWhite, kTop, {-340.0f, 40.0f},
        {110.0f, 110.0f});
  label(w, start, "Title", "MOSQUITO BITE", 82.0f, colour::kWhite, kTop, {40.0f, 44.0f},
        {640.0f, 104.0f}, true);
  engine::Node& pill = image(w, start, "LevelPill", "rounded_rect", Vec4{0.1f, 0.06f, 0.2f, 0.6f},
                             kTop, {0.0f, 166.0f}, {280.0f, 58.0f})
                           .node();
  // The text here is only what the label starts with; the pointer is kept so that the level number
  // can be written later.
  s.start_level = &label(w, pill, "txtLevel", "Level : 1", 36.0f, colour::kWhite, kCentre,
                         {0.0f, 0.0f}, {260.0f, 50.0f});

  engine::Node& coins = image(w, start, "Coins", "rounded_rect", Vec4{0.1f, 0.06f, 0.2f, 0.6f},
                              kTopRight, {-24.0f, 24.0f}, {230.0f, 68.0f})
                            .node();
  image(w, coins, "CoinIcon", "coin", colour::kWhite, kLeft, {10.0f, 0.0f}, {52.0f, 52.0f});
  // Score goes on the text's own node, not on the pill around it, hence the step from the label
  // back to its node.
  label(w, coins, "txtCoins", "0", 40.0f, colour::kGold, kLeft, {72.0f, 0.0f}, {146.0f, 56.0f},
        true, engine::TextAlign::Left)
      .node()
      .add_component<game::Score>();

  engine::Node& hint = rect(w, start, "TapHint", kCentre, {0.0f, 60.0f}, {560.0f, 90.0f});
  // Pulse is put on the node that holds both the words and the hand, so the two are treated as one
  // and keep their places relative to each other.
  hint.add_component<Pulse>();
  label(w, hint, "TapText", "TAP TO PLAY", 62.0f, colour::kWhite, kCentre, {0.0f, 0.0f},
        {460.0f, 84.0f}, true);
  image(w, hint, "TapHand", "hand", colour::kWhite, kRight, {-20.0f, 46.0f}, {74.0f, 74.0f});

  // The bottom row stands above the ad banner's strip.
  constexpr float kBottomRowY = -(kBannerBand + 10.0f);
  // The left-hand row is laid out by hand with gaps of 16: this button spans 24 to 234, info 250
  // to 342, settings 358 to 450 and vibration 466 to 558. Widening one means moving those after
  // it.
  engine::Button& skins =
      button(w, start, names::kSkins, kBottomLeft, {24.0f, kBottomRowY}, {210.0f, 92.0f},
             captioned(colour::kPurple, "mosquito_white", "SKINS", 34.0f));
  bind(skins, input, &game::UIInputScript::Skin);
  engine::Button& info = button(w, start, names::kInfo, kBottomLeft, {250.0f, kBottomRowY},
                                {92.0f, 92.0f}, round_icon(colour::kBlue, "info"));
  bind(info, input, &game::UIInputScript::InFo);
  // Its click handler is added only at the end of the function, because the panel it opens has not
  // been built yet.
  engine::Button& settings =
      button(w, start, names::kOpenSettings, kBottomLeft, {358.0f, kBottomRowY}, {92.0f, 92.0f},
             round_icon(colour::kGrey, "gear"));
  // A second vibration button, apart from the one in the settings panel: this one reports to the
  // input script, that one to the settings script, and each script holds its own button and
  // sprites.
  engine::Button& vibrate = vibration_button(w, start, kBottomLeft, {466.0f, kBottomRowY}, 92.0f);
  input.btnVibret = vibrate;
  input.sprt_off = kVibrationOn;
  input.sprt_on = kVibrationOff;
  bind(vibrate, input, &game::UIInputScript::Vibretion);
  // The makers' other games: the cross-promotion banner.
  engine::Button& more = button(w, start, "btnMoreGames", kTopLeft, {24.0f, 24.0f}, {92.0f, 92.0f},
                                round_icon(colour::kGreen, "star"));
  bind(more, input, &game::UIInputScript::ClickTest);

  // The speed-up: lightning, the speed level on two lines, the price in coins.
  engine::Button& speed = button(w, start, names::kSpeedUp, kBottomRight, {-24.0f, kBottomRowY},
                                 {400.0f, 110.0f}, ButtonStyle{});
  image(w, speed.node(), "Lightning", "lightning", colour::kWhite, kLeft, {14.0f, 0.0f},
        {70.0f, 70.0f});
  // The hub gets pointers to this label and the price label, so both can be rewritten in play. The
  // line break in the text puts the level on its second line within the 150 by 80 box.
  hub.txt_levelspeedup = &label(w, speed.node(), "txtSpeedLevel", "SPEED\nLEVEL X1", 28.0f,
                                colour::kWhite, kLeft, {84.0f, 0.0f}, {150.0f, 80.0f}, true);
  image(w, speed.node(), "PriceCoin", "coin", colour::kWhite, kRight, {-118.0f, 0.0f},
        {38.0f, 38.0f});
  hub.txt_speedupCoin = &label(w, speed.node(), "txtSpeedCoin", "$20", 32.0f, colour::kGold, kRight,
                               {-12.0f, 0.0f}, {102.0f, 50.0f}, true, engine::TextAlign::Left);
  // The hub refers to the button itself as well, while the press goes to the input script's
  // PowerUp.
  hub.btn_speedUp = speed;
  bind(speed, input, &game::UIInputScript::PowerUp);
  // The row rises with the banner's strip where the banner is taller than the strip's least.
  for (engine::Node* n :
       {&skins.node(), &info.node(), &settings.node(), vibrate.node().parent(), &speed.node()}) {
    // These two numbers restate kBottomRowY, 10 units plus one whole band. If the 10 changes there
    // it must change here too, or the row will shift once the clearance is applied.
    auto& clear = n->add_component<BannerClearance>();
    clear.position_base = -10.0f;
    clear.position_per_band = 1.0f;
  }

  // Must come before the lookup below, which finds the panel by name among the start node's
  // children.
  build_settings(s, start);
  engine::Node* settings_panel = start.find_child(names::kSettings);
  // The click tests the reference first, so if the lookup found no panel the button does nothing.
  on_click(settings, [panel = engine::Ref<engine::Node>(settings_panel)] {
    if (panel) panel->set_active(true);
  });
}

}  // namespace content
