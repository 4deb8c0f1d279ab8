// Every label of every screen, at every screen size the layout is held to, measured as it is
// drawn: its font size on its canvas, with the game's label font and the renderer's fitting to
// its rect, in CSS px. None is under 12 CSS px, the usual floor for text on a phone.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "content/scenes/ad_nodes.h"
#include "content/scenes/scenes.h"
#include "content/scenes/service_nodes.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/screens/UIInfoScreen.h"
#include "game/services/AppInstallationChecker.h"
#include "platform/adsim/ad_creatives.h"
#include "platform/adsim/ad_stage.h"
#include "render/pictures/label_font.h"
#include "render/pictures/text_cache.h"
#include "render/ui/label_fit.h"
#include "support/content_world.h"
#include "support/layout_sizes.h"

namespace {

using content_test::GameWorld;
using layout_test::ScreenSize;
namespace names = content::names;

constexpr float kLeastCss = 12.0f;

// The nearest canvas counts, starting with the node itself; a node under no canvas is taken at
// scale 1.
float canvas_scale(const engine::Node& node) {
  for (const engine::Node* n = &node; n; n = n->parent())
    if (const auto* c = n->get_component<engine::Canvas>()) return c->scale();
  return 1.0f;
}

// Walks up to the root and puts each name in front, so a failure shows where in the tree the label
// sits.
std::string path_of(const engine::Node& n) {
  std::string p = n.name();
  for (const engine::Node* up = n.parent(); up; up = up->parent()) p = up->name() + "/" + p;
  return p;
}

// The fitting the renderer applies: a label wider than its rect by more than its blank side
// bearings is set smaller, in proportion, and never below 4 px.
TEST(FittedLabelPx, ALabelTooWideForItsRectIsSetSmallerInProportion) {
  struct Case {
    int px;
    float width;
    float room;
    int fitted;
  };
  // At 40 px an excess of 4 is still let through and one of 4.5 is not: 40 * 200 / 204.5 is 39.1,
  // cut to 39. At a width of 4000 the proportion gives 2, which the floor raises to 4.
  const Case cases[] = {
      {40, 200.0f, 200.0f, 40},  // fits
      {40, 204.0f, 200.0f, 40},  // wider by its side bearings only
      {40, 204.5f, 200.0f, 39},  // just past them
      {40, 400.0f, 200.0f, 20},  // twice too wide: half the size
      {40, 4000.0f, 200.0f, 4},  // the floor
      {40, 400.0f, 0.0f, 40},    // a rect of no width holds any label
      {40, 400.0f, -5.0f, 40},
  };
  for (const Case& c : cases)
    EXPECT_EQ(render::fitted_label_px(c.px, c.width, c.room), c.fitted)
        << c.px << " px, " << c.width << " wide in " << c.room;
}

// Each test brings up a screen at one size and hands over to check(), which measures the labels in
// the interface's draw order.
class LabelSize : public ::testing::TestWithParam<ScreenSize> {
 protected:
  GameWorld g;
  render::LabelFont font;
  // Declared after the world it is built on, so it is destroyed first.
  std::unique_ptr<platform::adsim::AdStage> stage;

  void SetUp() override {
    const std::string path = render::TextCache::find_font();
    // A skip in SetUp also keeps the test's body from running, so no test measures with a font
    // that is not open.
    if (path.empty()) GTEST_SKIP() << "no label font is installed";
    std::string error;
    ASSERT_TRUE(font.open(path, &error)) << error;
    // The size is set before a test loads its first scene, so the layout is made for it from the
    // start.
    layout_test::show_on(g.world, GetParam());
    stage = std::make_unique<platform::adsim::AdStage>(g.world);
  }

  // The instance is used without a check, so the game scene must be loaded before this is called.
  game::AllObjectInstance& hub() { return *game::AllObjectInstance::instance; }

  // The CSS px a shown label is drawn at, as the renderer sets it.
  float drawn_css(const engine::Node& n, const engine::Text& text) {
    // Font size times canvas scale gives device px, and dividing by the density gives CSS px. A
    // size of 30 at scale 1.5 is 45 px, or 15 CSS px at density 3, if the label fits its rect; one
    // twice too wide would be drawn smaller and fall under the limit.
    const int px = static_cast<int>(std::lround(text.font_size * canvas_scale(n)));
    render::LabelBitmap bitmap;
    // A label the font cannot render counts as 0 px, so check() reports it instead of passing over
    // it.
    if (!font.render(text.text, px, 0, text.align, bitmap)) return 0.0f;
    const float room = n.get_component<engine::UiRect>()->screen_rect().size().x;
    return static_cast<float>(render::fitted_label_px(px, static_cast<float>(bitmap.width), room)) /
           GetParam().density;
  }

  // Every label the interface draws now.
  void check(const char* screen) {
    SCOPED_TRACE(std::string(GetParam().name) + ", " + screen);
    int labels = 0;
    for (const engine::Node* n : g.world.ui().draw_order()) {
      const engine::Text* text = nullptr;
      // If a node has several texts, the last active one is measured.
      for (const engine::Text* t : n->get_components<engine::Text>())
        if (t->active_and_enabled()) text = t;
      // An empty or fully transparent label puts nothing on the screen, so its size does not
      // matter.
      if (!text || text->text.empty() || text->color.w <= 0.0f) continue;
      ++labels;
      const float css = drawn_css(*n, *text);
      EXPECT_GE(css, kLeastCss) << path_of(*n) << " \"" << text->text << "\" is drawn at " << css
                                << " CSS px";
    }
    // Without this a screen that failed to appear would pass, having no label to measure.
    EXPECT_GT(labels, 0) << "the screen shows no label";
  }

  // Runs 120 frames after the switch, so that the check which follows does not measure the panel
  // on its very first frame.
  void show(const std::string& panel) {
    hub().ActivatePanel(panel);
    g.world.run_frames(2 * 60);
  }
};

TEST_P(LabelSize, TheLoadingStartAndSettingsScreens) {
  ASSERT_TRUE(g.world.load_scene_now(content::first_scene()));
  g.world.run_frames(2);
  check("loading");
  ASSERT_TRUE(g.world.load_scene_now(content::kGameScene));
  g.world.run_frames(2);
  check("start, first run");
  // A player far on: wider numbers in the same places.
  g.world.prefs().set_int(game::PPS::TotalRewardCoin, 987654);
  g.world.prefs().set_int(game::PPS::LevelCounter, 148);
  g.world.prefs().set_int(game::PPS::SpeedUpLevel, 48);
  g.world.prefs().set_int(game::PPS::SpeedUpCoin, 12345);
  // Loaded again after the preferences change, so that the start screen is set up with the long
  // numbers and not with those of a first run.
  ASSERT_TRUE(g.world.load_scene_now(content::kGameScene));
  g.world.run_frames(2);
  check("start, far on");
  ASSERT_TRUE(g.tap(names::kOpenSettings));
  check("settings");
}

TEST_P(LabelSize, ThePlayScreenWithItsInstructionsAndWarnings) {
  ASSERT_TRUE(g.world.load_scene_now(content::kGameScene));
  g.world.run_frames(2);
  ASSERT_TRUE(g.tap(names::kTap));
  g.world.run_frames(2);
  check("play, level 1");
  // The warning and the target instruction are switched on by hand, so they can be measured
  // without playing up to the moment that shows them.
  hub().GO_HumanBloodBar->set_active(true);
  hub().txt_smeshWarrning->text = "Watch out..!!";
  check("play, warning");
  hub().target_instru->set_active(true);
  g.world.run_frames(1);
  check("play, target instruction");
}

TEST_P(LabelSize, TheResultScreensOfAWinWithTheSkinOfferAndOfALoss) {
  ASSERT_TRUE(g.world.load_scene_now(content::kGameScene));
  g.world.prefs().set_int(game::PPS::LevelCounter, 4);
  // The result text and flags are static, and are set before the panel is shown so that it comes
  // up with them in place.
  game::UIGameover::Gameover_result = "Good job !";
  game::GameOver::isLevelFinish = true;
  show(hub().gameover_screen->name());
  check("result, win with the skin offer");
  game::GameOver::isLevelFinish = false;
  game::GameOver::isGameOver = true;
  game::UIGameover::Gameover_result = "Level failed !!";
  // Going by way of the start screen makes the result screen be activated afresh with the loss
  // set, rather than stay up as it was for the win.
  show(hub().start_screen->name());
  show(hub().gameover_screen->name());
  check("result, loss");
}

TEST_P(LabelSize, TheSkinAndEveryHowToPlayPage) {
  ASSERT_TRUE(g.world.load_scene_now(content::kGameScene));
  show(hub().skin_screen->name());
  check("skin");
  show(hub().info_screen->name());
  auto* info = hub().info_screen->get_component<game::UIInfoScreen>();
  ASSERT_NE(info, nullptr);
  // Each page is checked before stepping on, so the first is the one the screen opens with. The
  // step after the fourth is not checked.
  for (int page = 1; page <= 4; ++page) {
    check(("how to play, page " + std::to_string(page)).c_str());
    info->NextPage();
    g.world.run_frames(1);
  }
}

TEST_P(LabelSize, TheSplashTheCrossPromotionAndTheAds) {
  g.device.reach = platform::Reachability::ViaLocalArea;
  // These nodes are built before the game scene is loaded, and the checker among them is used
  // after it, so they have to outlive the change of scene.
  g.world.build([](engine::World& w) {
    engine::Node& holder = w.create_node("SplashHolder");
    content::build_splash(w, holder);
    content::build_cross_promotion_node(w);
  });
  ASSERT_TRUE(g.world.load_scene_now(content::kGameScene));
  g.world.run_frames(1);
  check("splash");
  auto* checker = game::AppInstallationChecker::instance.get();
  ASSERT_NE(checker, nullptr);
  checker->Banner_UI->set_active(true);
  g.world.run_frames(1);
  check("cross-promotion");
  // Hidden again so that its labels are not measured along with the ads'.
  checker->Banner_UI->set_active(false);
  platform::adsim::build_banner(*stage, {"Test network", "unit"}, [] {});
  g.world.run_frames(2);
  check("banner");
  engine::Node& ad = platform::adsim::build_interstitial(*stage, {"Test network", "unit"}, [] {});
  g.world.run_frames(2);
  check("interstitial");
  // The interstitial is removed before the rewarded video is built, so the last check is about the
  // video's labels and not those of the ad before it.
  ad.destroy();
  platform::adsim::build_rewarded(
      *stage, {"Test network", "unit"}, 15.0, std::nullopt, [] {}, [](bool) {});
  g.world.run_frames(2);
  check("rewarded video");
}

INSTANTIATE_TEST_SUITE_P(EverySupportedSize, LabelSize, ::testing::ValuesIn(layout_test::kSizes),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                           // GoogleTest takes only letters, digits and underscores in these names
                           // and needs them unique, so the sizes go through test_name.
                           return layout_test::test_name(info.param);
                         });

}  // namespace
