/*
 * Runs the scene, effects and interface passes in that order, so later ones can cover earlier
 * ones, and gathers their counts in one set of statistics. An init must have succeeded before
 * render is called.
 */
#include "render/renderer.h"

#include <filesystem>

#include "engine/base/asset_folder.h"
#include "engine/scene/world.h"

namespace render {

bool Renderer::init(GlFlavour flavour, const std::string& sprite_folder, std::string* error) {
  return scene_.init(flavour, error) && effects_.init(flavour, error) &&
         ui_.init(flavour, sprite_folder, error);
}

bool Renderer::init(GlFlavour flavour, SpriteSheet sprites, std::string* error) {
  return scene_.init(flavour, error) && effects_.init(flavour, error) &&
         ui_.init(flavour, std::move(sprites), error);
}

void Renderer::render(engine::World& world, int width, int height) {
  // The passes share these counters, so they start again from a fresh FrameStats for this frame.
  stats_ = FrameStats{};
  scene_.draw(world, width, height, stats_);
  effects_.draw(world, width, height, stats_);
  ui_.build(world);
  ui_.draw(width, height, stats_);
#ifndef NDEBUG
  check_gl("frame");
#endif
}

std::string default_sprite_folder() {
  const std::string assets = engine::asset_folder();
  std::error_code ec;
  // With an error_code, a folder that cannot be examined counts as absent instead of throwing.
  if (assets.empty() || !std::filesystem::is_directory(assets + "/sprites", ec)) return "";
  return assets + "/sprites";
}

}  // namespace render
