// Shows one screen of GameScene, with a test banner at the bottom, in a window of the given size
// and safe area, and writes it as PNG:
//   screen_shots WxH SCREEN OUT.png [LEFT,TOP,RIGHT,BOTTOM]
// SCREEN: start, settings, play, target, win, loss, skin, info, promo; with "-unsaved" after it
// (play-unsaved), on a store that refuses every save as a full disk does.

#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/kit/scene_names.h"
#include "content/scenes/scenes.h"
#include "content/scenes/service_nodes.h"
#include "desktop/window/desktop_host.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/store/pref_backend.h"
#include "engine/store/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/core/AllObjectInstance.h"
#include "game/core/GameOver.h"
#include "game/core/PPS.h"
#include "game/screens/UIGameover.h"
#include "game/services/AppInstallationChecker.h"
#include "platform/adsim/ad_creatives.h"
#include "platform/adsim/ad_stage.h"

namespace {

// Brings the game scene to one named screen and has the desktop host save a picture of it. main
// prepares the world and passes a callback that counts frames: it adds the banner, then runs the
// screen's entry from kScreens, and both need the scene loaded before. The entries work by
// pressing buttons through click or by changing panels through hub. For an "-unsaved" name, the
// preferences rest on FullDisk instead of the usual store.
void click(engine::World& w, const char* name) {
  if (engine::Node* n = w.find_active(name))
    if (auto* b = n->get_component<engine::Button>()) b->click();
}

// Dereferences the static instance unchecked, so call it only once the scene has set it; the
// entries run from frame 3 on.
game::AllObjectInstance& hub() { return *game::AllObjectInstance::instance; }

// Loads as an empty store and fails each write with an error text, so the game meets a failed save
// without a disk being filled.
class FullDisk : public engine::PrefBackend {
 public:
  engine::PrefRows load() override { return {}; }
  bool write(const std::vector<engine::PrefChange>&, std::string* error) override {
    *error = "database or disk is full";
    return false;
  }
  const std::string& location() const override { return name_; }

 private:
  std::string name_ = "a full disk";
};

constexpr std::string_view kUnsaved = "-unsaved";

// The keys are also the list of valid names: main checks against them before the window opens, so
// the later at() cannot throw. "start" does nothing because the loaded scene is left as it is.
const std::map<std::string, std::function<void(engine::World&)>> kScreens = {
    {"start", [](engine::World&) {}},
    {"settings", [](engine::World& w) { click(w, content::names::kOpenSettings); }},
    {"play",
     [](engine::World& w) {
       click(w, content::names::kTap);
       hub().GO_HumanBloodBar->set_active(true);
       hub().txt_smeshWarrning->text = "Watch out..!!";
     }},
    {"target",
     [](engine::World& w) {
       click(w, content::names::kTap);
       hub().target_instru->set_active(true);
     }},
    {"win",
     [](engine::World& w) {
       w.prefs().set_int(game::PPS::LevelCounter, 4);
       // The result text and flag are set before the panel is activated, so they are in place for
       // anything that reads them as it opens.
       game::UIGameover::Gameover_result = "Good job !";
       game::GameOver::isLevelFinish = true;
       hub().ActivatePanel(hub().gameover_screen->name());
     }},
    {"loss",
     [](engine::World&) {
       game::UIGameover::Gameover_result = "Level failed !!";
       game::GameOver::isGameOver = true;
       hub().ActivatePanel(hub().gameover_screen->name());
     }},
    {"skin", [](engine::World&) { hub().ActivatePanel(hub().skin_screen->name()); }},
    {"info", [](engine::World&) { hub().ActivatePanel(hub().info_screen->name()); }},
    {"promo",
     [](engine::World& w) {
       w.build([](engine::World& b) { content::build_cross_promotion_node(b); });
     }},
};

}  // namespace

int main(int argc, char** argv) {
  int width = 0, height = 0;
  std::string screen = argc > 2 ? argv[2] : "";
  const bool unsaved = screen.ends_with(kUnsaved);
  // Must come before the lookup, as the table holds bare names: "play-unsaved" has 12 characters,
  // less 8 leaves "play".
  if (unsaved) screen.resize(screen.size() - kUnsaved.size());
  if (argc < 4 || std::sscanf(argv[1], "%dx%d", &width, &height) != 2 || !kScreens.count(screen)) {
    std::cerr << "usage: screen_shots WxH SCREEN OUT.png [LEFT,TOP,RIGHT,BOTTOM]\n";
    return 2;
  }
  engine::ScreenInsets safe;
  if (argc > 4 &&
      std::sscanf(argv[4], "%f,%f,%f,%f", &safe.left, &safe.top, &safe.right, &safe.bottom) != 4) {
    std::cerr << "the safe area is LEFT,TOP,RIGHT,BOTTOM in window pixels\n";
    return 2;
  }
  engine::World world;
  engine::PrefStore full_disk(std::make_unique<FullDisk>());
  // Set before the scenes are registered and loaded, so that they already work on the failing
  // store.
  if (unsaved) world.set_prefs(&full_disk);
  world.random().seed(1);
  content::register_scenes(world);
  world.set_safe_area(safe);
  world.load_scene(content::kGameScene);
  platform::adsim::AdStage stage(world);
  int frame = 0;
  desktop::Options options;
  options.width = width;
  options.height = height;
  // A win's card drops in after the coins have flown.
  options.frames = screen == "win" ? 200 : 40;
  options.screenshot = argv[3];
  options.online = false;
  // A fixed step instead of the wall clock: 40 frames make about 0.67 s of game time, and the 200
  // for a win about 3.3 s.
  options.frame_dt = [] { return 1.0f / 60.0f; };
  options.finished = [&] {
    ++frame;
    if (frame == 2) platform::adsim::build_banner(stage, {"Test network", "banner"}, [] {});
    if (frame == 3) kScreens.at(screen)(world);
    // Two frames after the entry built the promotion node, its banner is switched on; without a
    // checker instance this is skipped.
    if (frame == 5 && screen == "promo")
      if (auto* checker = game::AppInstallationChecker::instance.get())
        checker->Banner_UI->set_active(true);
    // Never asks to end early, so the frame count in the options sets the length of the run.
    return false;
  };
  const int status = desktop::run(world, options);
  // full_disk is declared after world and so destroyed before it; the world must let go of the
  // pointer first.
  world.set_prefs(nullptr);
  return status;
}
