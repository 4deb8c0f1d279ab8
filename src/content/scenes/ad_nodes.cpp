/*
 * Adds the video ad node and the splash, whose picture is a root node of its own while the script
 * that times it sits on the caller's holder and refers to that root.
 */
#include "content/scenes/ad_nodes.h"

#include "content/kit/tuning.h"
#include "content/kit/ui_kit.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "game/services/UISplashscreen.h"
#include "game/services/VideoAdsScript.h"

namespace content {

namespace {
using namespace ui;
}  // namespace

void build_video_ads_node(engine::World& w) {
  engine::Node& node = w.create_node("VideoAds");
  node.add_component<game::VideoAdsScript>();
}

void build_splash(engine::World& w, engine::Node& holder) {
  engine::Node& splash = w.create_node("Splash");
  auto& canvas = splash.add_component<engine::Canvas>();
  // Puts this canvas over the loading canvas, which keeps the default order.
  canvas.sort_order = 10;
  canvas.mode = engine::CanvasScale::Expand;
  engine::Node& screen = fill(w, splash, "Screen");
  screen.get_component<engine::UiRect>()->frame = engine::UiFrame::SafeArea;
  backdrop(w, screen, "Back", Vec4{0.36f, 0.03f, 0.08f, 1.0f}, true);
  image(w, screen, "Glow", "glow", Vec4{1.0f, 0.35f, 0.3f, 0.45f}, kCentre, {0.0f, -40.0f},
        {820.0f, 620.0f});
  image(w, screen, "Drop", "blood_drop", Vec4{0.95f, 0.16f, 0.2f, 1.0f}, kCentre, {0.0f, -70.0f},
        {260.0f, 260.0f});
  image(w, screen, "Logo", "mosquito_white", colour::kWhite, kCentre, {0.0f, -90.0f},
        {210.0f, 210.0f});
  label(w, screen, "Title", "MOSQUITO BITE", 86.0f, colour::kWhite, kCentre, {0.0f, 120.0f},
        {900.0f, 110.0f}, true);

  // Sits on the holder rather than on the splash, so hiding the splash does not take the script's
  // own node with it.
  auto& screen_script = holder.add_component<game::UISplashscreen>();
  screen_script.waitTime = tuning::kSplashWaitSeconds;
  screen_script.go_splash = splash;
}

}  // namespace content
