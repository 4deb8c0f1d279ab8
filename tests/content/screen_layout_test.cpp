// Every screen at every screen size the game supports, as a thumb meets it: each control and
// picture inside the safe area and the screen, nothing under the ad banner, each control at least
// 24 CSS px from the banner, and each control's press area as large as what it draws and a thumb.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "content/kit/banner_strip.h"
#include "content/kit/ui_kit.h"
#include "content/scenes/ad_nodes.h"
#include "content/scenes/service_nodes.h"
#include "engine/store/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/drag_area.h"
#include "engine/ui/image.h"
#include "engine/ui/indicator_overlay.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/services/AppInstallationChecker.h"
#include "platform/adsim/ad_creatives.h"
#include "platform/adsim/ad_stage.h"
#include "platform/adsim/page_sized.h"
#include "support/content_world.h"
#include "support/layout_sizes.h"

namespace {

using content_test::GameWorld;
using engine::Rect;
using engine::Vec2;
namespace names = content::names;

constexpr float kBannerGapCss = 24.0f;
constexpr float kThumbCss = 44.0f;
constexpr float kSlack = 0.01f;

using layout_test::ScreenSize;

Rect css(const Rect& r, float density) { return Rect{r.min / density, r.max / density}; }

// The gap between two rects: 0 when they touch or overlap.
float gap(const Rect& a, const Rect& b) {
  const float dx = std::max({0.0f, a.min.x - b.max.x, b.min.x - a.max.x});
  const float dy = std::max({0.0f, a.min.y - b.max.y, b.min.y - a.max.y});
  return std::hypot(dx, dy);
}

bool overlaps(const Rect& a, const Rect& b) {
  return a.min.x < b.max.x - kSlack && b.min.x < a.max.x - kSlack && a.min.y < b.max.y - kSlack &&
         b.min.y < a.max.y - kSlack;
}

bool inside(const Rect& inner, const Rect& outer) {
  return inner.min.x >= outer.min.x - kSlack && inner.min.y >= outer.min.y - kSlack &&
         inner.max.x <= outer.max.x + kSlack && inner.max.y <= outer.max.y + kSlack;
}

Rect unite(const Rect& a, const Rect& b) {
  return Rect{glm::min(a.min, b.min), glm::max(a.max, b.max)};
}

std::string text_of(const Rect& r) {
  std::ostringstream s;
  s << "(" << r.min.x << ", " << r.min.y << ")-(" << r.max.x << ", " << r.max.y << ")";
  return s.str();
}

std::string path_of(const engine::Node& n) {
  std::string p = n.name();
  for (const engine::Node* up = n.parent(); up; up = up->parent()) p = up->name() + "/" + p;
  return p;
}

template <class T>
const T* live(const engine::Node& n) {
  for (const T* c : n.get_components<T>())
    if (c->active_and_enabled()) return c;
  return nullptr;
}

// A display slider (the blood bar) takes no press and is a picture here.
bool is_control(const engine::Node& n) {
  const auto* slider = live<engine::Slider>(n);
  return live<engine::Button>(n) || (slider && slider->interactable) || live<engine::DragArea>(n);
}

// Something the player sees: a picture or a text that is not see-through.
bool draws(const engine::Node& n) {
  if (const auto* img = live<engine::Image>(n); img && img->color.w > 0.0f) return true;
  if (const auto* t = live<engine::Text>(n); t && !t->text.empty()) return true;
  return false;
}

// A backdrop, a shade or a splash that is meant to reach past the screen's edges.
bool spills_over(const engine::Node& n) {
  for (const engine::Node* up = &n; up; up = up->parent()) {
    const auto* r = up->get_component<engine::UiRect>();
    if (r && r->frame == engine::UiFrame::Canvas) return true;
    if (up->name() == "MosBlood") return true;
  }
  return n.name() == "TitleShade" || n.name() == "Shade" || n.name() == "Glow";
}

// What a control draws: its own rect and every shown picture or text inside it, its slider knob
// (one and a half times the track's height, on either end) included.
Rect drawn_extent(const engine::Node& control) {
  Rect r = control.get_component<engine::UiRect>()->screen_rect();
  if (is_control(control) && live<engine::Slider>(control)) {
    const float knob = r.size().y * 0.75f;
    r = Rect{r.min - Vec2(knob, r.size().y * 0.25f), r.max + Vec2(knob, r.size().y * 0.25f)};
  }
  std::function<void(const engine::Node&)> walk = [&](const engine::Node& n) {
    for (const engine::Node* c : n.children()) {
      if (!c->active_self() || is_control(*c)) continue;
      if (const auto* ui = c->get_component<engine::UiRect>(); ui && draws(*c))
        r = unite(r, ui->screen_rect());
      walk(*c);
    }
  };
  walk(control);
  return r;
}

bool within(const engine::Node& n, const engine::Node& root) {
  for (const engine::Node* up = &n; up; up = up->parent())
    if (up == &root) return true;
  return false;
}

// A control that covers the whole screen (tap to start, the steering area) has no edge to miss.
bool covers_screen(const Rect& r, Vec2 screen) {
  return r.min.x <= 0.5f && r.min.y <= 0.5f && r.max.x >= screen.x - 0.5f &&
         r.max.y >= screen.y - 0.5f;
}

class ScreenLayout : public ::testing::TestWithParam<ScreenSize> {
 protected:
  GameWorld g;
  Vec2 screen_px;
  Rect safe_css;
  Rect banner_css;
  engine::Node* banner = nullptr;

  void SetUp() override {
    const ScreenSize& s = GetParam();
    screen_px = s.css * s.density;
    layout_test::show_on(g.world, s);
    safe_css = Rect{{s.safe_css.left, s.safe_css.top},
                    {s.css.x - s.safe_css.right, s.css.y - s.safe_css.bottom}};
    ASSERT_TRUE(g.world.load_scene_now(content::kGameScene));
    stage_ = std::make_unique<platform::adsim::AdStage>(g.world);
    banner = &platform::adsim::build_banner(*stage_, {"Test network", "unit"}, [] {});
    g.world.run_frames(2);
    banner_css = css(banner->get_component<engine::UiRect>()->screen_rect(), s.density);
  }
  void TearDown() override {
    if (banner) banner->destroy();
  }
  std::unique_ptr<platform::adsim::AdStage> stage_;

  game::AllObjectInstance& hub() { return *game::AllObjectInstance::instance; }

  // Shown and settled: the result card drops in, after a win's celebration.
  void show(const std::string& panel) {
    hub().ActivatePanel(panel);
    g.world.run_frames(2 * 60);
  }

  // Every shown element of the interface but the banner, checked as the file's header says.
  void check(const char* screen) {
    const ScreenSize& s = GetParam();
    SCOPED_TRACE(std::string(s.name) + ", " + screen);
    int controls = 0;
    for (const engine::Node* n : g.world.ui().draw_order()) {
      if (within(*n, *banner) || n->get_component<engine::Canvas>()) continue;
      const bool control = is_control(*n);
      if (!control && !draws(*n)) continue;
      const auto* ui = n->get_component<engine::UiRect>();
      const Rect drawn = css(control ? drawn_extent(*n) : ui->screen_rect(), s.density);
      if (control && covers_screen(ui->screen_rect(), screen_px)) continue;
      const std::string what = path_of(*n) + " at " + text_of(drawn);
      if (!spills_over(*n)) {
        EXPECT_TRUE(inside(drawn, safe_css))
            << what << " leaves the safe area " << text_of(safe_css);
        EXPECT_FALSE(overlaps(drawn, banner_css))
            << what << " lies under the banner " << text_of(banner_css);
      }
      if (!control) continue;
      ++controls;
      EXPECT_GE(gap(drawn, banner_css), kBannerGapCss)
          << what << " is too near the banner " << text_of(banner_css);
      const Rect touch = css(ui->touch_rect(), s.density);
      EXPECT_TRUE(inside(drawn, touch)) << what << " takes presses only over " << text_of(touch);
      EXPECT_GE(touch.size().x, kThumbCss - kSlack) << what << " is narrower than a thumb";
      EXPECT_GE(touch.size().y, kThumbCss - kSlack) << what << " is lower than a thumb";
    }
    EXPECT_GT(controls, 0) << "the screen shows no control";
  }
};

// The banner is a phone banner's 320 x 50 CSS px at every size, at the bottom of the safe area.
TEST_P(ScreenLayout, TheBannerIsAPhoneBannersSizeOnThePage) {
  EXPECT_NEAR(banner_css.size().x, 320.0f, 0.01f);
  EXPECT_NEAR(banner_css.size().y, 50.0f, 0.01f);
  EXPECT_NEAR(banner_css.max.y, safe_css.max.y, 0.01f) << "flush with the safe area's bottom";
  EXPECT_NEAR(banner_css.centre().x, (safe_css.min.x + safe_css.max.x) * 0.5f, 0.01f);
  // Its texts follow it: the small print is 13 CSS px on every screen.
  const auto* small = banner->find_child("SmallPrint")->get_component<engine::Text>();
  EXPECT_NEAR(small->font_size / platform::adsim::units_per_css_px(*banner), 13.0f, 0.01f);
}

// A full-screen ad's close button keeps a thumb's width in from the safe area's edges.
TEST_P(ScreenLayout, TheInterstitialsCloseButtonKeepsClearOfTheSafeAreasEdges) {
  const ScreenSize& s = GetParam();
  engine::Node& ad = platform::adsim::build_interstitial(*stage_, {"Test network", "unit"}, [] {});
  g.world.run_frames(2);
  const engine::Node* close = ad.find_descendant(platform::adsim::kCloseButton);
  ASSERT_NE(close, nullptr);
  const Rect r = css(close->get_component<engine::UiRect>()->screen_rect(), s.density);
  EXPECT_GE(r.min.y - safe_css.min.y, kBannerGapCss - kSlack) << text_of(r);
  EXPECT_GE(safe_css.max.x - r.max.x, kBannerGapCss - kSlack) << text_of(r);
  EXPECT_GE(r.size().x, kThumbCss - kSlack);
  ad.destroy();
}

TEST_P(ScreenLayout, TheStartScreenAndItsSettingsKeepClearOfEdgesAndTheBanner) {
  check("start");
  ASSERT_TRUE(g.tap(names::kOpenSettings));
  check("settings");
}

TEST_P(ScreenLayout, ThePlayScreenWithItsInstructionsKeepsClearOfEdgesAndTheBanner) {
  ASSERT_TRUE(g.tap(names::kTap));
  hub().GO_HumanBloodBar->set_active(true);
  hub().txt_smeshWarrning->text = "Watch out..!!";
  check("play, level 1");
  hub().target_instru->set_active(true);
  g.world.run_frames(1);
  check("play, target instruction");
}

TEST_P(ScreenLayout, TheResultScreenOfAWinWithTheSkinOfferAndOfALossKeepClearToo) {
  g.world.prefs().set_int(game::PPS::LevelCounter, 4);
  game::UIGameover::Gameover_result = "Good job !";
  game::GameOver::isLevelFinish = true;
  show(hub().gameover_screen->name());
  ASSERT_NE(g.find("UnlockSkin"), nullptr);
  check("result, win with the skin offer");
  game::GameOver::isLevelFinish = false;
  game::GameOver::isGameOver = true;
  game::UIGameover::Gameover_result = "Level failed !!";
  show(hub().start_screen->name());
  show(hub().gameover_screen->name());
  ASSERT_NE(g.find(names::kRetry), nullptr);
  check("result, loss");
}

TEST_P(ScreenLayout, TheSkinAndInfoScreensAndTheCrossPromotionKeepClearToo) {
  show(hub().skin_screen->name());
  check("skin");
  // The cells in reading order: skin 1 top left, 2 top right, 3 bottom left, 4 bottom right.
  Vec2 at[4];
  for (int i = 0; i < 4; ++i)
    at[i] = g.find("btnSkin" + std::to_string(i + 1))
                ->get_component<engine::UiRect>()
                ->screen_rect()
                .centre();
  EXPECT_TRUE(at[0].x < at[1].x && at[2].x < at[3].x && at[0].y < at[2].y && at[1].y < at[3].y);
  show(hub().info_screen->name());
  check("info");
  // The cross-promotion node is made before the game scene, as the loading scene makes it, and
  // its overlay still shows over the screens.
  g.world.build([](engine::World& w) { content::build_cross_promotion_node(w); });
  ASSERT_TRUE(g.world.load_scene_now(content::kGameScene));
  g.world.run_frames(2);
  auto* checker = game::AppInstallationChecker::instance.get();
  ASSERT_NE(checker, nullptr);
  checker->Banner_UI->set_active(true);
  g.world.run_frames(1);
  check("cross-promotion");
  const engine::Node* skins = g.find(names::kSkins);
  ASSERT_NE(skins, nullptr);
  const engine::Node* hit =
      g.world.ui().hit_test(skins->get_component<engine::UiRect>()->screen_rect().centre());
  ASSERT_NE(hit, nullptr);
  EXPECT_TRUE(within(*hit, *checker->Banner_UI)) << "a press reaches " << path_of(*hit);
}

TEST_P(ScreenLayout, TheSplashOverTheScreensKeepsItsPicturesAndTitleClearToo) {
  // Online the splash stays up while its advert is asked for.
  g.device.reach = platform::Reachability::ViaLocalArea;
  g.world.build([](engine::World& w) {
    engine::Node& holder = w.create_node("SplashHolder");
    content::build_splash(w, holder);
  });
  g.world.run_frames(1);
  const engine::Node* splash = g.find("Splash");
  ASSERT_NE(splash, nullptr);
  check("splash");
  // Its picture is centred in what the notch and the home bar leave, not in the whole screen.
  const Rect frame =
      css(splash->find_child("Screen")->get_component<engine::UiRect>()->screen_rect(),
          GetParam().density);
  EXPECT_TRUE(inside(frame, safe_css) && inside(safe_css, frame))
      << text_of(frame) << " is not the safe area " << text_of(safe_css);
}

// The notice that progress is not being saved, as each screen shows it: inside the safe area,
// clear of the banner, over no control and in text a phone can read.
TEST_P(ScreenLayout, TheSaveNoticeOfEveryScreenKeepsClearOfTheBannerAndEveryControl) {
  const ScreenSize& s = GetParam();
  struct Screen {
    const char* name;
    std::function<engine::Node*()> show;
  };
  const std::vector<Screen> screens = {
      {"start", [&] { return hub().start_screen.get(); }},
      {"play",
       [&] {
         EXPECT_TRUE(g.tap(names::kTap));
         hub().target_instru->set_active(true);
         g.world.run_frames(1);
         return hub().game_screen.get();
       }},
      {"result, win with the skin offer",
       [&] {
         g.world.prefs().set_int(game::PPS::LevelCounter, 4);
         game::UIGameover::Gameover_result = "Good job !";
         game::GameOver::isLevelFinish = true;
         show(hub().gameover_screen->name());
         return hub().gameover_screen.get();
       }},
      {"result, loss",
       [&] {
         game::GameOver::isLevelFinish = false;
         game::GameOver::isGameOver = true;
         game::UIGameover::Gameover_result = "Level failed !!";
         show(hub().start_screen->name());
         show(hub().gameover_screen->name());
         return hub().gameover_screen.get();
       }},
      {"skin",
       [&] {
         show(hub().skin_screen->name());
         return hub().skin_screen.get();
       }},
      {"info",
       [&] {
         show(hub().info_screen->name());
         return hub().info_screen.get();
       }},
  };
  for (const Screen& screen : screens) {
    SCOPED_TRACE(std::string(s.name) + ", " + screen.name);
    engine::Node* panel = screen.show();
    ASSERT_NE(panel, nullptr);
    engine::Node* notice = panel->find_descendant(names::kSaveNoticePill);
    ASSERT_NE(notice, nullptr);
    // Shown as a refused save shows it; the next frame hides it again, this store being sound.
    notice->set_active(true);
    check(screen.name);
    const Rect drawn = css(drawn_extent(*notice), s.density);
    for (const engine::Node* n : g.world.ui().draw_order()) {
      if (within(*n, *banner) || !is_control(*n)) continue;
      if (covers_screen(n->get_component<engine::UiRect>()->screen_rect(), screen_px)) continue;
      const Rect control = css(drawn_extent(*n), s.density);
      EXPECT_FALSE(overlaps(drawn, control)) << "the notice at " << text_of(drawn) << " covers "
                                             << path_of(*n) << " at " << text_of(control);
    }
    std::function<void(const engine::Node&)> readable = [&](const engine::Node& n) {
      if (const auto* text = n.get_component<engine::Text>(); text && !text->text.empty()) {
        EXPECT_GE(text->font_size / content::canvas_of(n)->units_per_css_px(), 12.0f - kSlack)
            << n.name();
      }
      for (const engine::Node* c : n.children()) readable(*c);
    };
    readable(*notice);
    notice->set_active(false);
  }
}

// The arrows to targets off screen keep inside a frame that leaves out the HUD and the banner.
TEST_P(ScreenLayout, TheTargetArrowsFrameLeavesOutTheHudAndTheBanner) {
  const ScreenSize& s = GetParam();
  ASSERT_TRUE(g.tap(names::kTap));
  const engine::Node* play = g.find(names::kGamePanel);
  ASSERT_NE(play, nullptr);
  const engine::Node* overlay_node = play->find_descendant("Indicators");
  ASSERT_NE(overlay_node, nullptr);
  const auto& overlay = *overlay_node->get_component<engine::IndicatorOverlay>();
  const Rect frame = css(overlay.frame(), s.density);
  EXPECT_TRUE(inside(frame, safe_css)) << text_of(frame);
  EXPECT_FALSE(overlaps(frame, banner_css)) << text_of(frame) << " " << text_of(banner_css);
  for (const char* hud : {"LevelPill", "BloodBar", "BloodIcon", "TargetGrid", "btnRestart"}) {
    const engine::Node* n = play->find_descendant(hud);
    ASSERT_NE(n, nullptr) << hud;
    const Rect r = css(n->get_component<engine::UiRect>()->screen_rect(), s.density);
    EXPECT_FALSE(overlaps(frame, r))
        << hud << " at " << text_of(r) << " is inside the frame " << text_of(frame);
  }
}

INSTANTIATE_TEST_SUITE_P(EverySupportedSize, ScreenLayout, ::testing::ValuesIn(layout_test::kSizes),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                           return layout_test::test_name(info.param);
                         });

}  // namespace
