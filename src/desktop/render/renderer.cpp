/*
 * Draws a frame in two layers, the scene first and the interface over it, both adding to
 * statistics that start afresh each frame. It also finds the sprite folder by trying fixed places
 * in turn.
 */
#include "desktop/render/renderer.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>

#include "engine/scene/world.h"

namespace desktop {

bool Renderer::init(GlFlavour flavour, const std::string& sprite_folder, std::string* error) {
  // The interface is set up only if the scene succeeded, so error describes the first failure.
  return scene_.init(flavour, error) && ui_.init(flavour, sprite_folder, error);
}

void Renderer::render(engine::World& world, int width, int height) {
  stats_ = FrameStats{};
  scene_.draw(world, width, height, stats_);
  ui_.build(world);
  ui_.draw(width, height, stats_);
#ifndef NDEBUG
  check_gl("frame");
#endif
}

std::string default_sprite_folder() {
  std::error_code ec;
#ifdef MOSQUITO_ASSETS_DIR
  if (std::filesystem::is_directory(MOSQUITO_ASSETS_DIR "/sprites", ec)) return MOSQUITO_ASSETS_DIR "/sprites";
#endif
  if (const char* env = std::getenv("MOSQUITO_ASSETS_DIR"))
    if (std::filesystem::is_directory(std::string(env) + "/sprites", ec)) return std::string(env) + "/sprites";
  // The working directory, then the folders above the executable (build/<name>/mosquito).
  if (std::filesystem::is_directory("assets/sprites", ec)) return "assets/sprites";
  if (char* base = SDL_GetBasePath()) {
    std::filesystem::path dir(base);
    SDL_free(base);
    // SDL's base path ends in a separator, so the first parent_path only strips that. From
    // /a/build/x/ the four tries are /a/build/x/, /a/build/x, /a/build and /a.
    for (int up = 0; up < 4 && !dir.empty(); ++up, dir = dir.parent_path()) {
      const auto candidate = dir / "assets" / "sprites";
      if (std::filesystem::is_directory(candidate, ec)) return candidate.string();
      // The root is its own parent, so going on would repeat the same test.
      if (dir == dir.parent_path()) break;
    }
  }
  return "";
}

}  // namespace desktop
