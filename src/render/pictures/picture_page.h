#pragma once

// The run-time pictures of the engine (downloaded banners) on one texture of their own. Every
// picture is on the page: when they do not all fit at full size, all are drawn smaller (half, a
// quarter...) until they do, with a log line.
//
// A new picture goes into the free room of the page, and only its own pixels are sent, a band of
// rows at a time within a budget a frame, so a big banner never stalls a frame. When it does not
// fit, the whole set is laid out afresh on a second texture, filled the same way while the first
// one is still drawn, and shown once it is complete.

#include "render/gl/gl_api.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/runtime_pictures.h"
#include "render/pictures/shelf_packer.h"
#include "render/pictures/sprite_atlas.h"

namespace render {

// A side of `side` pixels shrunk by `divisor`, rounded up.
int shrunk(int side, int divisor);

class PicturePage {
 public:
  static constexpr int kSize = 2048;
  // Beyond this shrinking (only thousands of pictures need it) the page stays empty.
  static constexpr int kMaxDivisor = 64;
  // Pixels of the pictures read and sent a frame, at most: a 2048 x 2048 banner takes 8 frames.
  static constexpr std::size_t kPixelsPerFrame = 512u * 1024;

  PicturePage() = default;
  ~PicturePage();
  PicturePage(const PicturePage&) = delete;
  PicturePage& operator=(const PicturePage&) = delete;

  // Places the pictures that changed since the last call (no GL) ...
  void sync(const engine::RuntimePictures& pictures);
  // ... and sends the next band of their pixels to the texture (GL context current).
  void upload();
  // The texture drawn from; 0 until the first picture is on it.
  GLuint texture() const { return shown_.texture; }
  // Where a picture is drawn from; none until all its pixels are on the texture shown.
  const SpriteInfo* find(const std::string& name) const;
  // Where a picture goes in the newest layout, drawn or not yet.
  const SpriteInfo* placed(const std::string& name) const;
  // 1 when the pictures are laid out at full size, 2 at half size, and so on (newest layout).
  int divisor() const { return newest().divisor; }

 private:
  using PictureRef = std::shared_ptr<const engine::RuntimePictures::Picture>;
  struct Slot {
    PictureRef picture;
    int x = 0;  // top-left of the picture's pixels on the page
    int y = 0;
    SpriteInfo info;
    int rows_sent = 0;  // rows of the ring-framed picture (its rows and one clear row each side)
    bool ready = false;
  };
  struct Layout {
    GLuint texture = 0;
    int divisor = 1;
    ShelfPacker packer{kSize + 2, 2};
    std::unordered_map<std::string, Slot> slots;
    std::vector<std::string> order;  // slots in the order their pixels are sent
  };

  const Layout& newest() const { return next_ ? *next_ : shown_; }
  // Places `picture` in `layout`; false when it does not fit.
  static bool place(Layout& layout, const PictureRef& picture);
  // A fresh layout of every picture, shrunk until they fit; none when they never do.
  static std::optional<Layout> lay_out(const std::vector<PictureRef>& all);
  // Sends pixels of `layout` within `budget`; true once all of its pictures are on its texture.
  static bool send(Layout& layout, std::size_t& budget, std::vector<std::uint8_t>& band);

  std::uint64_t generation_ = 0;
  Layout shown_;
  std::unique_ptr<Layout> next_;    // a layout being filled while `shown_` is drawn
  std::vector<GLuint> retired_;     // textures to delete with the context current
  std::vector<std::uint8_t> band_;  // the rows sent in one call
};

}  // namespace render
