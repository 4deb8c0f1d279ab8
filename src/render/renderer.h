#pragma once

// One frame of the window: the scene from the main camera, its effects, then the interface over
// it.

#include <memory>
#include <string>

#include "render/effects/particle_pass.h"
#include "render/gl/frame_stats.h"
#include "render/gl/gl_program.h"
#include "render/scene/scene_renderer.h"
#include "render/ui/ui_renderer.h"

namespace engine {
class World;
}

namespace render {

class Renderer {
 public:
  // Needs a current GL context; sprite_folder holds extra PNG sprites ("" for none).
  bool init(GlFlavour flavour, const std::string& sprite_folder, std::string* error);
  // The same with the sprites made beforehand (load_sprite_sheet).
  bool init(GlFlavour flavour, SpriteSheet sprites, std::string* error);
  void render(engine::World& world, int width, int height);
  const FrameStats& last_frame() const { return stats_; }
  UiRenderer& ui() { return ui_; }
  const SceneRenderer& scene() const { return scene_; }

 private:
  SceneRenderer scene_;
  ParticlePass effects_;
  UiRenderer ui_;
  FrameStats stats_;
};

// Where the game's PNG sprites live: assets/sprites beside the build's assets folder.
std::string default_sprite_folder();

}  // namespace render
