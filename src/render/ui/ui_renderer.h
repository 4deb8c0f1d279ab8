#pragma once

// The interface pass, drawn over the scene: every element of the engine's UI model in draw
// order (images, labels, buttons' looks, sliders, the off-screen indicators), built into one
// vertex stream over the sprite and text textures and sent in a single draw call.

#include "render/gl/gl_api.h"

#include <string>

#include "render/gl/frame_stats.h"
#include "render/gl/gl_program.h"
#include "render/pictures/picture_page.h"
#include "render/pictures/sprite_atlas.h"
#include "render/pictures/text_cache.h"
#include "render/ui/ui_geometry.h"

namespace engine {
class World;
class Node;
class IndicatorOverlay;
}  // namespace engine

namespace render {

class UiRenderer {
 public:
  UiRenderer() = default;
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  bool init(GlFlavour flavour, const std::string& sprite_folder, std::string* error);
  bool init(GlFlavour flavour, SpriteSheet sprites, std::string* error);
  // Builds the frame's interface triangles (GL only to send the run-time pictures' next band) ...
  void build(engine::World& world);
  // ... and draws them over a width x height viewport.
  void draw(int width, int height, FrameStats& stats);

  const UiMesh& mesh() const { return mesh_; }
  const SpriteAtlas& sprites() const { return sprites_; }
  TextCache& text() { return text_; }
  const PicturePage& pictures() const { return pictures_; }

 private:
  void emit_node(engine::Node& node);
  void emit_indicators(engine::World& world, const engine::IndicatorOverlay& overlay, float scale);

  GlProgram program_;
  GLint u_screen_ = -1;
  GLuint vao_ = 0;
  GLuint buffer_ = 0;
  SpriteAtlas sprites_;
  PicturePage pictures_;
  TextCache text_;
  UiMesh mesh_;
};

}  // namespace render
