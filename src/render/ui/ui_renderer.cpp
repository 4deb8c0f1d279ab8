/*
 * Draws the interface in one call from one mesh. After a successful init, each frame runs build
 * and then draw: build walks the nodes in draw order and appends their triangles to mesh_, and
 * draw uploads that mesh and renders it. Sprites, text and run-time pictures live in three
 * textures, and each vertex carries the page that tells the fragment shader which one to use.
 * There is no depth test, so the order in which things are emitted is the order in which they
 * cover each other.
 */
#include "render/ui/ui_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <unordered_set>

#include "engine/scene/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/indicator_overlay.h"
#include "engine/ui/slider.h"
#include "engine/ui/target_marker.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "render/ui/label_fit.h"

namespace render {

namespace {

using engine::Rect;
using engine::Vec2;
using engine::Vec4;

// Maps window pixels to clip space and flips y: in a 1280-wide window x = 320 becomes -0.5, and y
// = 0 becomes the top edge, 1. The colour is multiplied by its alpha here, which the blend
// function in draw() relies on.
const char* kUiVertex = R"(
uniform vec2 u_screen;
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_page;
out vec2 v_uv;
out vec4 v_color;
out float v_page;
void main() {
  v_uv = a_uv;
  v_color = vec4(a_color.rgb * a_color.a, a_color.a);
  v_page = a_page;
  gl_Position = vec4(a_position.x / u_screen.x * 2.0 - 1.0, 1.0 - a_position.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

// Both textures are sampled every time, so the choice between them stays out of control flow.
const char* kUiFragment = R"(
uniform sampler2D u_sprites;
uniform sampler2D u_text;
uniform sampler2D u_pictures;
in vec2 v_uv;
in vec4 v_color;
in float v_page;
layout(location = 0) out vec4 o_color;
void main() {
  vec4 sprite = texture(u_sprites, v_uv);
  float coverage = texture(u_text, v_uv).r;
  vec4 picture = texture(u_pictures, v_uv);
  vec4 base = mix(sprite, vec4(coverage), step(0.5, v_page));
  o_color = mix(base, picture, step(1.5, v_page)) * v_color;
}
)";

// The first component of the type that is active and enabled, so a disabled one ahead of it does
// not hide it; null when there is none.
template <class T>
T* live(const engine::Node& node) {
  for (T* c : node.get_components<T>())
    if (c->active_and_enabled()) return c;
  return nullptr;
}

// The scale of the nearest canvas, starting at the node itself, or 1 when no ancestor has one.
float canvas_scale(const engine::Node& node) {
  for (const engine::Node* n = &node; n; n = n->parent())
    if (const auto* c = n->get_component<engine::Canvas>()) return c->scale();
  return 1.0f;
}

// A held button shrinks a little with everything on it, so a press is felt.
Rect pressed_look(const engine::Node& node, Rect r) {
  for (const engine::Node* n = &node; n; n = n->parent()) {
    if (n->get_component<engine::Canvas>()) break;
    const engine::Button* b = live<engine::Button>(*n);
    // A button that is not held, or not interactable, does not end the search: a held one further
    // up still shrinks this node.
    if (!b || !b->pressed() || !b->interactable) continue;
    const engine::UiRect* ui = n->get_component<engine::UiRect>();
    if (!ui) break;
    // Shrinking about the button's centre, not the node's own, keeps label and icon in place
    // relative to it. An edge 50 pixels from that centre moves to 47.
    const Vec2 c = ui->screen_rect().centre();
    constexpr float k = 0.94f;
    return Rect{c + (r.min - c) * k, c + (r.max - c) * k};
  }
  return r;
}

// A rect too small for the inset collapses to its centre line instead of turning inside out.
Rect inset(const Rect& r, float by) {
  Rect out{r.min + Vec2(by), r.max - Vec2(by)};
  if (out.max.x < out.min.x) out.min.x = out.max.x = r.centre().x;
  if (out.max.y < out.min.y) out.min.y = out.max.y = r.centre().y;
  return out;
}

}  // namespace

// The ids stay 0 until init creates them, so nothing is deleted here after an init that stopped
// early. Otherwise the GL context must still be current.
UiRenderer::~UiRenderer() {
  if (buffer_) glDeleteBuffers(1, &buffer_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool UiRenderer::init(GlFlavour flavour, const std::string& sprite_folder, std::string* error) {
  std::optional<SpriteSheet> sheet = load_sprite_sheet(sprite_folder);
  if (!sheet) {
    if (error) *error = "the sprite atlas could not be made";
    return false;
  }
  return init(flavour, std::move(*sheet), error);
}

bool UiRenderer::init(GlFlavour flavour, SpriteSheet sprites, std::string* error) {
  if (!program_.build(flavour, kUiVertex, kUiFragment, error)) return false;
  u_screen_ = program_.uniform("u_screen");
  // glUniform1i writes to the program in use, hence the bind. The numbers are the texture units
  // that draw() fills, so the two must change together.
  glUseProgram(program_.id());
  glUniform1i(program_.uniform("u_sprites"), 0);
  glUniform1i(program_.uniform("u_text"), 1);
  glUniform1i(program_.uniform("u_pictures"), 2);
  glUseProgram(0);
  if (!sprites_.init(std::move(sprites))) {
    if (error) *error = "the sprite atlas could not be made";
    return false;
  }
  if (!text_.init(error)) return false;

  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &buffer_);
  // The buffer must be bound before the attribute pointers are set: each pointer records the
  // buffer bound at that moment, and the vertex array keeps it.
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const GLsizei stride = sizeof(UiVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(UiVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(UiVertex, u)));
  glEnableVertexAttribArray(2);
  // Four bytes from r onwards, normalised so the shader sees 0 to 1. The order r, g, b, a in
  // UiVertex must hold.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(UiVertex, r)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(UiVertex, page)));
  glBindVertexArray(0);
  return check_gl("interface setup") == GL_NO_ERROR;
}

void UiRenderer::build(engine::World& world) {
  mesh_.clear();
  pictures_.sync(world.pictures());
  // Sent before the interface is laid out, so a picture is drawn in the frame its last pixels
  // reach the page; on unit 2, which draw() binds anew.
  glActiveTexture(GL_TEXTURE2);
  pictures_.upload();
  glActiveTexture(GL_TEXTURE0);
  text_.begin_frame();
  // Remembers the overlays emitted at their node's place in the order, so the last loop does not
  // draw them a second time.
  std::unordered_set<const engine::IndicatorOverlay*> drawn;
  for (engine::Node* node : world.ui().draw_order()) {
    emit_node(*node);
    if (const auto* overlay = live<engine::IndicatorOverlay>(*node)) {
      emit_indicators(world, *overlay, canvas_scale(*node));
      drawn.insert(overlay);
    }
  }
  // Overlays outside any canvas still show, on top, at the scale of a 720-high reference.
  for (const engine::IndicatorOverlay* overlay :
       world.components_of_type<engine::IndicatorOverlay>())
    if (overlay->active_and_enabled() && !drawn.count(overlay))
      emit_indicators(world, *overlay, world.screen_size().y / 720.0f);
}

// Emits one node's picture first and its text after, so the label lies on top. A slider takes the
// place of the plain image and uses the Image only for the colour and sprite of its fill.
void UiRenderer::emit_node(engine::Node& node) {
  const engine::UiRect* ui = node.get_component<engine::UiRect>();
  if (!ui) return;
  const float scale = canvas_scale(node);
  const Rect rect = pressed_look(node, ui->screen_rect());
  const engine::Image* image = live<engine::Image>(node);

  if (const engine::Slider* slider = live<engine::Slider>(node)) {
    // Track, a rounded fill that grows from the left in the Image's colour, and a knob when the
    // player may drag it.
    const float h = rect.size().y;
    ImageLook track;
    track.colour = {0.0f, 0.0f, 0.0f, 0.35f};
    // Borders follow the canvas scale but shrink on a thin track: at scale 1, a track 22 pixels
    // high gets 0.25 instead of 0.5.
    track.border_scale = 0.5f * std::min(scale, h / 44.0f);
    emit_image(mesh_, rect, sprites_.find("rounded_rect"), track);
    const float span = slider->max - slider->min;
    // An empty range counts as 0 instead of dividing by zero.
    const float t =
        span != 0.0f ? std::clamp((slider->value() - slider->min) / span, 0.0f, 1.0f) : 0.0f;
    const Rect inner = inset(rect, std::max(2.0f, h * 0.12f));
    if (t > 0.0f) {
      const float w = inner.size().x;
      // The fill is at least as wide as it is high, so its rounded ends keep their shape, but
      // never wider than the track. On a 200x20 inner rect, 5% gives 20 pixels, not 10.
      const float end = inner.min.x + std::max(w * t, std::min(inner.size().y, w));
      ImageLook fill = track;
      fill.colour = image ? image->color : Vec4(0.86f, 0.1f, 0.16f, 1.0f);
      const std::string sprite =
          image && !image->sprite.empty() ? image->sprite.name : "rounded_rect";
      emit_image(mesh_, Rect{inner.min, {end, inner.max.y}}, sprites_.find(sprite), fill);
      ImageLook gloss = track;
      gloss.colour = {1.0f, 1.0f, 1.0f, 0.25f};
      // The gloss is pulled in at both ends, so on a very short fill its width can fall to zero or
      // below, and it is then left out.
      const Rect top{inner.min + Vec2(h * 0.1f, h * 0.04f),
                     {end - h * 0.1f, inner.min.y + inner.size().y * 0.4f}};
      if (top.size().x > 0.0f) emit_image(mesh_, top, sprites_.find("rounded_rect"), gloss);
    }
    if (slider->interactable) {
      const float knob = h * 1.5f;
      const Vec2 c{inner.min.x + inner.size().x * t, rect.centre().y};
      ImageLook shadow;
      shadow.colour = {0.0f, 0.0f, 0.0f, 0.3f};
      // Emitted before the knob's face and slightly lower, so only its rim shows below.
      emit_image(mesh_,
                 Rect{c - Vec2(knob * 0.5f) + Vec2(0, knob * 0.08f),
                      c + Vec2(knob * 0.5f) + Vec2(0, knob * 0.08f)},
                 sprites_.find("circle"), shadow);
      ImageLook face;
      emit_image(mesh_, Rect{c - Vec2(knob * 0.5f), c + Vec2(knob * 0.5f)}, sprites_.find("circle"),
                 face);
    }
  } else if (image) {
    ImageLook look;
    look.colour = image->color;
    // Only a button on this same node tints the image; one on a parent only shrinks it. Not being
    // interactable wins over being pressed.
    if (const engine::Button* button = live<engine::Button>(node)) {
      if (!button->interactable)
        look.colour *= button->disabled_tint;
      else if (button->pressed())
        look.colour *= button->pressed_tint;
    }
    look.fill = image->fill_method;
    look.fill_amount = image->fill_method == engine::FillMethod::None ? 1.0f : image->fill_amount;
    look.preserve_aspect = image->preserve_aspect;
    look.border_scale = 0.5f * scale;
    // Run-time pictures are looked up before the sprite sheet, so on a shared name the picture is
    // shown.
    const SpriteInfo* picture =
        image->sprite.empty() ? nullptr : pictures_.find(image->sprite.name);
    // An image adds a varying number of vertices, from none to 54 for a full nine-slice, so the
    // start is noted first and everything after it is moved to the pictures' page.
    const std::size_t first = mesh_.vertices().size();
    if (picture) {
      emit_image(mesh_, rect, *picture, look);
      mesh_.set_page_from(first, UiPage::Pictures);
    } else if (!image->sprite.empty() && pictures_.placed(image->sprite.name)) {
      // A picture whose pixels are still on their way shows nothing yet, not a plain rectangle.
    } else {
      emit_image(mesh_, rect,
                 image->sprite.empty() ? sprites_.white() : sprites_.find(image->sprite.name),
                 look);
    }
  }

  if (const engine::Text* text = live<engine::Text>(node);
      text && !text->text.empty() && text->color.w > 0.0f) {
    // Sized and fitted on the rect at rest, so a press does not render the label anew.
    const Rect rest = ui->screen_rect();
    int px = static_cast<int>(std::lround(text->font_size * scale));
    const TextEntry* entry = text_.get(text->text, px, 0, text->align);
    if (entry) {
      // A 40-pixel label 200 wide in a 150-wide rect is fetched again at 30. The second fetch can
      // fail too, so the entry is tested again below.
      if (const int fitted = fitted_label_px(px, entry->pixels.x, rest.size().x); fitted != px) {
        px = fitted;
        entry = text_.get(text->text, px, 0, text->align);
      }
    }
    if (entry) {
      // The position follows the pressed rect while the size stays that of the entry, so a press
      // moves a label but does not shrink it.
      float x = rect.centre().x - entry->pixels.x * 0.5f;
      if (text->align == engine::TextAlign::Left) x = rect.min.x;
      if (text->align == engine::TextAlign::Right) x = rect.max.x - entry->pixels.x;
      // Whole pixels, so the text's texels line up with the screen's and stay sharp.
      const Vec2 at{std::round(x), std::round(rect.centre().y - entry->pixels.y * 0.5f)};
      if (text->outline) {
        // About 9% of the size and at least one pixel: 30 gives 3, and 4 still gives 1.
        const int width = std::max(1, static_cast<int>(std::lround(px * 0.09f)));
        // The ring goes in before the label, shifted up and left by its width. If it cannot be
        // had, the label is drawn without it.
        if (const TextEntry* ring = text_.get(text->text, px, width, text->align)) {
          const Vec2 o = at - Vec2(static_cast<float>(width));
          mesh_.rect(Rect{o, o + ring->pixels}, ring->uv_min, ring->uv_max,
                     {0.08f, 0.05f, 0.1f, 0.85f * text->color.w}, UiPage::Text);
        }
      }
      mesh_.rect(Rect{at, at + entry->pixels}, entry->uv_min, entry->uv_max, text->color,
                 UiPage::Text);
    }
  }
}

void UiRenderer::emit_indicators(engine::World& world, const engine::IndicatorOverlay& overlay,
                                 float scale) {
  // Swings between 0.92 and 1.08, about once a second at 6 radians per second.
  const float pulse =
      1.0f + 0.08f * std::sin(static_cast<float>(world.time().unscaled_time()) * 6.0f);
  const SpriteInfo& arrow = sprites_.find("arrow");
  for (const engine::Indicator& mark : engine::place_indicators(world, overlay, scale, pulse)) {
    const float s = mark.size * 0.5f;
    if (!mark.arrow) {
      ImageLook look;
      look.colour = overlay.color;
      emit_image(mesh_, Rect{mark.at - Vec2(s), mark.at + Vec2(s)}, sprites_.find("target_box"),
                 look);
      continue;
    }
    const Vec2 dir = mark.dir;
    // dir turned by a quarter turn. For dir (1, 0) it is (0, 1), down the screen, so the sprite
    // appears unturned; its left-to-right axis follows dir.
    const Vec2 side{-dir.y, dir.x};
    const Vec2 at = mark.at;
    UiQuadCorners q{{at - dir * s - side * s, at + dir * s - side * s, at + dir * s + side * s,
                     at - dir * s + side * s}};
    mesh_.quad(q, arrow.uv_min, arrow.uv_max, overlay.color);
  }
}

void UiRenderer::draw(int width, int height, FrameStats& stats) {
  // Set before the early return, so an empty interface reports 0 and not the last frame's count.
  stats.ui_vertices = static_cast<int>(mesh_.vertices().size());
  if (mesh_.vertices().empty() || width <= 0 || height <= 0) return;
  glViewport(0, 0, width, height);
  // Depth testing and culling stay off afterwards, so a later pass that needs them must turn them
  // on itself.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // The source factor is GL_ONE because the shader's colours already carry their alpha;
  // GL_SRC_ALPHA would apply it twice and darken soft edges.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_.id());
  glUniform2f(u_screen_, static_cast<float>(width), static_cast<float>(height));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, sprites_.texture());
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, text_.texture());
  glActiveTexture(GL_TEXTURE2);
  // The shader samples all three textures for each pixel, so this unit gets the sprite texture
  // while there is no picture page.
  glBindTexture(GL_TEXTURE_2D, pictures_.texture() ? pictures_.texture() : sprites_.texture());
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  // The vertex array does not restore the GL_ARRAY_BUFFER binding, so it is bound again for the
  // upload. The whole storage is replaced each time, and the mesh can grow freely.
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const auto bytes = static_cast<GLsizeiptr>(mesh_.vertices().size() * sizeof(UiVertex));
  glBufferData(GL_ARRAY_BUFFER, bytes, mesh_.vertices().data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(mesh_.vertices().size()));
  ++stats.draw_calls;
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

}  // namespace render
