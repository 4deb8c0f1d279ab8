#pragma once

// Triangles of the interface pass, in window pixels (origin top-left, y down). One vertex format
// for sprites and text, so a whole interface goes out in one draw call.

#include <cstdint>
#include <vector>

#include "engine/base/math.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "render/pictures/sprite_atlas.h"

namespace render {

enum class UiPage : std::uint8_t { Sprites = 0, Text = 1, Pictures = 2 };

struct UiVertex {
  float x, y;
  float u, v;
  std::uint8_t r, g, b, a;  // straight alpha; the shader premultiplies
  float page;
};

struct UiQuadCorners {
  engine::Vec2 p[4];  // top-left, top-right, bottom-right, bottom-left
};

class UiMesh {
 public:
  void clear() { vertices_.clear(); }
  const std::vector<UiVertex>& vertices() const { return vertices_; }
  // Moves the vertices from index `first` on to another page (a sprite drawn from run-time
  // pictures).
  void set_page_from(std::size_t first, UiPage page) {
    for (std::size_t i = first; i < vertices_.size(); ++i)
      vertices_[i].page = static_cast<float>(page);
  }

  void triangle(const engine::Vec2 p[3], const engine::Vec2 uv[3], const engine::Vec4& colour,
                UiPage page);
  // An axis-aligned rect with its uv rect.
  void rect(const engine::Rect& r, engine::Vec2 uv_min, engine::Vec2 uv_max,
            const engine::Vec4& colour, UiPage page = UiPage::Sprites);
  // Any four corners (a turned arrow) with the sprite's uv rect.
  void quad(const UiQuadCorners& c, engine::Vec2 uv_min, engine::Vec2 uv_max,
            const engine::Vec4& colour, UiPage page = UiPage::Sprites);

 private:
  std::vector<UiVertex> vertices_;
};

struct ImageLook {
  engine::Vec4 colour{1.0f};
  engine::FillMethod fill = engine::FillMethod::None;
  float fill_amount = 1.0f;
  bool preserve_aspect = false;
  // Screen pixels per sprite pixel for the borders of a nine-slice sprite.
  float border_scale = 0.5f;
};

// A sprite in a rect: nine-sliced when it has borders, cut to its fill (horizontal from the left,
// vertical from the bottom, radial clockwise from the top).
void emit_image(UiMesh& mesh, const engine::Rect& rect, const SpriteInfo& sprite,
                const ImageLook& look);

// The boundary of the part of rect swept clockwise from the top by fraction (0 to 1) of a turn
// around its centre, as a fan: centre first, then the rim points in order.
std::vector<engine::Vec2> radial_fan(const engine::Rect& rect, float fraction);

// The rect a sprite of that pixel size takes inside r when its aspect is kept.
engine::Rect fit_aspect(const engine::Rect& r, engine::Vec2 sprite_pixels);

}  // namespace render
