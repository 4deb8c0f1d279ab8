// The play screen: the steering area under everything, the target indicators, the blood bar with
// the target icons, the level, a restart, the bitten human's bar, the drained mark, the warning,
// the level-1 instructions and the blood splash of a dead mosquito.

#include <string>

#include "content/kit/banner_strip.h"
#include "content/kit/scene_names.h"
#include "content/kit/tuning.h"
#include "content/kit/ui_kit.h"
#include "content/screens/screens.h"
#include "content/screens/swipe_hint.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/drag_area.h"
#include "engine/ui/indicator_overlay.h"
#include "engine/ui/slider.h"
#include "game/core/AllObjectInstance.h"
#include "game/feedback/WarningPlacement.h"
#include "game/mosquito/PlayerRotateCollider.h"
#include "game/screens/DisableObject.h"
#include "game/screens/EmojiChangeScript.h"
#include "game/screens/UIInputScript.h"

namespace content {

namespace {

using namespace ui;

void build_splash(engine::World& w, engine::Node& parent, game::AllObjectInstance& hub) {
  engine::Node& splash = fill(w, parent, "MosBlood");
  splash.get_component<engine::UiRect>()->frame = engine::UiFrame::Canvas;
  hub.Mos_blood = splash;
  struct Drop {
    Vec2 at;
    float size;
    float alpha;
  };
  // Blood runs in from the screen's corners; the splat itself lies on the surface in the scene.
  const Drop drops[] = {{{-560, -300}, 260, 0.8f}, {{590, 290}, 300, 0.8f},
                        {{-600, 260}, 150, 0.7f},  {{560, -320}, 170, 0.7f},
                        {{-420, -330}, 90, 0.6f},  {{430, 330}, 80, 0.6f},
                        {{-640, 40}, 70, 0.55f},   {{650, -60}, 60, 0.55f}};
  int i = 0;
  for (const Drop& d : drops) {
    image(w, splash, "Drop" + std::to_string(i), i % 3 == 1 ? "blood_drop" : "circle",
          Vec4{0.62f, 0.02f, 0.06f, d.alpha}, kCentre, d.at, Vec2{d.size});
    ++i;
  }
}

// Builds the panel that explains the goal, under the game node. It uses s.input for its button, so
// the start screen, which sets that pointer, has to be built first.
void build_target_instruction(SceneBuild& s, engine::Node& game) {
  engine::World& w = s.w;
  engine::Node& panel = fill(w, game, names::kTargetInstruction);
  s.hub.target_instru = panel;
  backdrop(w, panel, "Dim", colour::kDim, true);
  engine::Node& card = image(w, above_banner(w, panel, "Room"), "Card", "panel", colour::kCard,
                             kCentre, {0.0f, 0.0f}, {680.0f, 470.0f}, true)
                           .node();
  label(w, card, "Title", "BITE THE HUMANS!", 50.0f, colour::kBlood, kTop, {0.0f, 24.0f},
        {600.0f, 64.0f});
  // The last two entries are one sentence broken over two lines, so the four lines make three
  // points.
  const char* lines[] = {"Fly into a human to land and suck.",
                         "Fill your blood bar to win the level.",
                         "Drag again to lift off before the hand", "comes down on you!"};
  // The lines stand at 110, 160, 210 and 260. The two icons below use fixed heights to match: the
  // drop at 112 goes with the first line and the hand at 212 with the third, so a change to the
  // start or the step must move them too.
  float y = 110.0f;
  for (const char* line : lines) {
    label(w, card, "Line", line, 30.0f, colour::kInk, kTopLeft, {100.0f, y}, {560.0f, 44.0f}, false,
          engine::TextAlign::Left);
    y += 50.0f;
  }
  image(w, card, "Icon", "blood_drop", colour::kBlood, kTopLeft, {36.0f, 112.0f}, {46.0f, 46.0f});
  image(w, card, "Hand", "hand", colour::kOrange, kTopLeft, {36.0f, 212.0f}, {46.0f, 46.0f});
  engine::Button& ok = button(w, card, names::kTargetOk, kBottom, {0.0f, -28.0f}, {280.0f, 90.0f},
                              captioned(colour::kGreen, "check", "GOT IT", 38.0f));
  bind(ok, *s.input, &game::UIInputScript::close_TargetInstruction);
}

}  // namespace

void build_play_screen(SceneBuild& s) {
  engine::World& w = s.w;
  engine::Node& game = *s.game;
  game::AllObjectInstance& hub = s.hub;

  engine::Node& steering = fill(w, game, names::kSteering);
  steering.get_component<engine::UiRect>()->frame = engine::UiFrame::Canvas;
  hub.DragCollider = steering.add_component<engine::DragArea>();
  steering.add_component<game::PlayerRotateCollider>();

  // The arrows keep below the HUD and above the banner's strip.
  constexpr float kHudBottom = 140.0f;
  engine::Node& frame = fill(w, game, "Indicators");
  engine::UiRect& frame_rect = *frame.get_component<engine::UiRect>();
  frame_rect.size.y = -(kHudBottom + kBannerBand);
  frame_rect.position.y = (kHudBottom - kBannerBand) * 0.5f;
  auto& clear = frame.add_component<BannerClearance>();
  clear.sizes = true;
  clear.size_base = -kHudBottom;
  clear.size_per_band = 1.0f;
  clear.position_base = kHudBottom * 0.5f;
  clear.position_per_band = 0.5f;
  auto& indicators = frame.add_component<engine::IndicatorOverlay>();
  indicators.color = Vec4{1.0f, 0.22f, 0.2f, 1.0f};
  indicators.box_size = 54.0f;

  build_splash(w, game, hub);

  // Top left: the level; top middle: the blood bar and one icon per human to bite.
  engine::Node& level_pill =
      image(w, game, "LevelPill", "rounded_rect", Vec4{0.1f, 0.06f, 0.2f, 0.6f}, kTopLeft,
            {20.0f, 20.0f}, {220.0f, 56.0f})
          .node();
  hub.txt_ScreenLevel = &label(w, level_pill, "txtScreenLevel", "Level : 1", 34.0f, colour::kWhite,
                               kCentre, {0.0f, 0.0f}, {200.0f, 50.0f});

  engine::Node& bar = rect(w, game, "BloodBar", kTop, {20.0f, 22.0f}, {520.0f, 40.0f});
  auto& bar_fill = bar.add_component<engine::Image>();
  bar_fill.color = colour::kBlood;
  bar_fill.sprite = engine::Sprite{"rounded_rect"};
  auto& blood_bar = bar.add_component<engine::Slider>();
  blood_bar.interactable = false;
  hub.BloodBar = blood_bar;
  image(w, game, "BloodIcon", "blood_drop", colour::kBlood, kTop, {-262.0f, 10.0f}, {62.0f, 62.0f});
  // Two lives by the bar: an obstacle hit greys one, the second hit loses the level.
  for (int i = 0; i < 2; ++i)
    s.life_pips.push_back(&image(w, game, "Life" + std::to_string(i), "heart",
                                 Vec4{0.95f, 0.2f, 0.25f, 1.0f}, kTop,
                                 {310.0f + 44.0f * static_cast<float>(i), 22.0f}, {38.0f, 38.0f}));

  // One icon per human left to bite, each on a little round backing.
  engine::Node& grid = rect(w, game, "TargetGrid", kTop, {20.0f, 74.0f}, {8 * 58.0f, 54.0f});
  hub.TargetGrid = grid;
  for (int i = 0; i < 8; ++i) {
    engine::Node& icon =
        image(w, grid, "Target" + std::to_string(i), "circle", Vec4{0.1f, 0.06f, 0.2f, 0.6f}, kLeft,
              {static_cast<float>(i) * 58.0f + 2.0f, 0.0f}, {52.0f, 52.0f})
            .node();
    image(w, icon, "Human", "human", Vec4{1.0f, 0.85f, 0.75f, 1.0f}, kCentre, {0.0f, 0.0f},
          {40.0f, 40.0f});
  }

  engine::Button& restart =
      button(w, game, "btnRestart", kTopRight, {-20.0f, 16.0f}, Vec2{kTouchMin},
             round_icon(Vec4{0.1f, 0.06f, 0.2f, 0.6f}, "restart"));
  bind(restart, *s.input, &game::UIInputScript::Restart);

  // Above the mosquito while it sucks: what the human has left.
  engine::Node& human_bar =
      rect(w, game, "HumanBloodBar", kCentre, {0.0f, -130.0f}, {300.0f, 44.0f});
  hub.GO_HumanBloodBar = human_bar;
  image(w, human_bar, "Back", "rounded_rect", Vec4{0.1f, 0.05f, 0.12f, 0.7f}, kCentre, {0.0f, 0.0f},
        {300.0f, 34.0f});
  auto& human_fill = image(w, human_bar, "Fill", "rounded_rect", Vec4{1.0f, 0.3f, 0.36f, 1.0f},
                           kCentre, {0.0f, 0.0f}, {288.0f, 24.0f});
  human_fill.fill_method = engine::FillMethod::Horizontal;
  hub.HumanBloodBar = human_fill;
  image(w, human_bar, "Heart", "heart", colour::kWhite, kLeft, {-30.0f, 0.0f}, {52.0f, 52.0f});
  // The bitten human's face follows what is left of its blood.
  auto& face = image(w, human_bar, "Emoji", "emoji_0", colour::kWhite, kRight, {46.0f, 0.0f},
                     {70.0f, 70.0f});
  auto& mood = human_fill.node().add_component<game::EmojiChangeScript>();
  mood.img_emoji = face;
  for (int i = 0; i < 5; ++i) mood.emoji.push_back({"emoji_" + std::to_string(i)});

  auto& cross = image(w, game, "BloodCross", "blood_drop", Vec4{0.9f, 0.08f, 0.15f, 0.9f}, kCentre,
                      {0.0f, -40.0f}, {170.0f, 170.0f});
  cross.fill_method = engine::FillMethod::Radial;
  cross.fill_amount = 0.0f;
  hub.BloodCrossFill = cross;

  auto& warning = label(w, game, "txtWarning", "", 66.0f, colour::kGold, kCentre, {0.0f, -180.0f},
                        {900.0f, 90.0f}, true);
  hub.txt_smeshWarrning = warning;
  warning.node().add_component<game::WarningPlacement>();

  auto& flash = backdrop(w, game, "HitFlash", Vec4{1.0f, 0.1f, 0.08f, 0.0f}, false);
  flash.sprite = engine::Sprite{"vignette"};
  flash.node().set_active(false);
  s.edge_flash = &flash;

  // Level 1: how to steer, until the first drag.
  engine::Node& control = fill(w, game, names::kControlInstruction);
  hub.Control_Instruction = control;
  // All four ways a drag steers: sideways turns, up climbs, down dives (a sleeper lies low). It
  // keeps below the call to action that opens play.
  engine::Node& hint = above_banner(w, control, "Room");
  image(w, hint, "Shade", "glow", Vec4{0.05f, 0.02f, 0.12f, 0.5f}, kBottom, {0.0f, 40.0f},
        {900.0f, 340.0f});
  label(w, hint, "Text", "DRAG ANY WAY TO STEER", 54.0f, colour::kWhite, kBottom, {0.0f, -190.0f},
        {760.0f, 72.0f}, true);
  image(w, hint, "Left", "chevron_left", colour::kWhite, kBottom, {-230.0f, -66.0f},
        {60.0f, 60.0f});
  image(w, hint, "Right", "chevron_right", colour::kWhite, kBottom, {230.0f, -66.0f},
        {60.0f, 60.0f});
  image(w, hint, "Up", "chevron_up", colour::kWhite, kBottom, {0.0f, -138.0f}, {48.0f, 48.0f});
  image(w, hint, "Down", "chevron_down", colour::kWhite, kBottom, {0.0f, 0.0f}, {48.0f, 48.0f});
  image(w, hint, "Hand", "hand", colour::kWhite, kBottom, {0.0f, -52.0f}, {80.0f, 80.0f})
      .node()
      .add_component<SwipeHint>();

  // A call to action each time play begins; it goes by itself.
  engine::Node& banner = rect(w, game, "GoBanner", kCentre, {0.0f, -40.0f}, {900.0f, 110.0f});
  label(w, banner, "Text", "BITE THEM ALL!", 84.0f, colour::kWhite, kCentre, {0.0f, 0.0f},
        {900.0f, 110.0f}, true);
  banner.add_component<game::DisableObject>().DisableTime = tuning::kBannerSeconds;

  build_target_instruction(s, game);
}

}  // namespace content
