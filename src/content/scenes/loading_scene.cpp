// The loading scene: the title picture over a dusky sky and the loading bar that opens the game.

#include <string>

#include "content/kit/tuning.h"
#include "content/kit/ui_kit.h"
#include "content/scenes/ad_nodes.h"
#include "content/scenes/game_scene.h"
#include "content/scenes/service_nodes.h"
#include "engine/scene/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "game/screens/AnimatedGIFScript.h"
#include "game/screens/MainScreenScript.h"

namespace content {

namespace {
using namespace ui;
}  // namespace

void build_loading_scene(engine::World& w) {
  // The first scene of a run holds the nodes of the remote services, which then outlive it.
  build_ad_settings_node(w);
  build_cross_promotion_node(w);
  build_video_ads_node(w);

  engine::Node& root = w.create_node("Loading");
  auto& camera = w.create_node("LoadingCamera", &root).add_component<engine::Camera>();
  camera.background = {0.2f, 0.1f, 0.32f, 1.0f};

  engine::Node& canvas = w.create_node("LoadingCanvas", &root);
  canvas.add_component<engine::Canvas>().mode = engine::CanvasScale::Expand;
  engine::Node& screen = fill(w, canvas, "Screen");
  screen.get_component<engine::UiRect>()->frame = engine::UiFrame::SafeArea;
  backdrop(w, screen, "Sky", Vec4{0.24f, 0.12f, 0.38f, 1.0f}, false);
  image(w, screen, "Moon", "circle", Vec4{1.0f, 0.93f, 0.75f, 0.9f}, kTopRight, {-160.0f, 70.0f},
        {150.0f, 150.0f});
  image(w, screen, "Glow", "glow", Vec4{1.0f, 0.55f, 0.35f, 0.55f}, kCentre, {0.0f, -60.0f},
        {900.0f, 560.0f});
  image(w, screen, "Star", "star", Vec4{1.0f, 1.0f, 0.9f, 0.7f}, kTopLeft, {140.0f, 90.0f},
        {34.0f, 34.0f});
  image(w, screen, "Star", "star", Vec4{1.0f, 1.0f, 0.9f, 0.5f}, kTopLeft, {360.0f, 190.0f},
        {22.0f, 22.0f});
  image(w, screen, "Star", "star", Vec4{1.0f, 1.0f, 0.9f, 0.6f}, kTopRight, {-420.0f, 200.0f},
        {26.0f, 26.0f});

  // The title picture: the mosquito over a drop of blood, and the name.
  image(w, screen, "Drop", "blood_drop", colour::kBlood, kCentre, {150.0f, -110.0f},
        {170.0f, 170.0f});
  // The mosquito beats its wings, frame by frame.
  auto& flyer = image(w, screen, "Mosquito", "mosquito_fly_0", colour::kWhite, kCentre,
                      {-40.0f, -150.0f}, {300.0f, 300.0f});
  auto& beat = flyer.node().add_component<game::AnimatedGIFScript>();
  beat.explosion = flyer;
  for (int i = 0; i < 4; ++i) beat.frames.push_back({"mosquito_fly_" + std::to_string(i)});
  beat.frameRate = tuning::kWingFrameSeconds;
  label(w, screen, "Title", "MOSQUITO BITE", 110.0f, colour::kWhite, kCentre, {0.0f, 70.0f},
        {1000.0f, 130.0f}, true);
  label(w, screen, "Tagline", "Suck it up!", 40.0f, colour::kGold, kCentre, {0.0f, 150.0f},
        {600.0f, 56.0f}, true);

  // The loading bar, which the splash reveals once it is over. It starts shown, so a run without
  // internet, whose splash ends at once, shows it all the same.
  engine::Node& start = fill(w, screen, "CanvStart");
  engine::Node& loading = fill(w, start, "LoadingGroup");
  engine::Node& bar =
      image(w, loading, "LoadingBack", "rounded_rect", Vec4{0.05f, 0.02f, 0.1f, 0.7f}, kBottom,
            {0.0f, -110.0f}, {640.0f, 48.0f})
          .node();
  auto& fill_image = image(w, bar, "Img_Fill", "rounded_rect", colour::kBlood, kCentre,
                           {0.0f, 0.0f}, {624.0f, 32.0f});
  fill_image.fill_method = engine::FillMethod::Horizontal;
  fill_image.fill_amount = 0.0f;
  label(w, loading, "LoadingText", "Loading...", 34.0f, colour::kWhite, kBottom, {0.0f, -52.0f},
        {400.0f, 48.0f}, true);
  screen.add_component<game::MainScreenScript>().Img_Fill = fill_image;
  build_splash(w, screen);
}

}  // namespace content
