#pragma once

// The run-time pictures of the engine (downloaded banners) on one texture of their own, repacked
// whenever the set changes. Every picture is on the page: when they do not all fit at full size,
// all are drawn smaller (half, a quarter...) until they do, with a log line.

#include "render/gl/gl_api.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/pictures/sprite_atlas.h"

namespace engine {
class RuntimePictures;
}

namespace render {

// A side of `side` pixels shrunk by `divisor`, rounded up.
int shrunk(int side, int divisor);

class PicturePage {
 public:
  static constexpr int kSize = 2048;
  // Beyond this shrinking (only thousands of pictures need it) the page stays empty.
  static constexpr int kMaxDivisor = 64;

  PicturePage() = default;
  ~PicturePage();
  PicturePage(const PicturePage&) = delete;
  PicturePage& operator=(const PicturePage&) = delete;

  // Lays the pictures out again when they changed since the last call (no GL) ...
  void sync(const engine::RuntimePictures& pictures);
  // ... and sends a new layout to the texture (GL context current).
  void upload();
  // The texture; 0 until the first picture arrives.
  GLuint texture() const { return texture_; }
  const SpriteInfo* find(const std::string& name) const;
  // 1 when the pictures are on the page at full size, 2 at half size, and so on.
  int divisor() const { return divisor_; }

 private:
  GLuint texture_ = 0;
  std::uint64_t generation_ = 0;
  int divisor_ = 1;
  std::unordered_map<std::string, SpriteInfo> places_;
  std::vector<std::uint8_t> pending_;  // a layout not yet uploaded
};

}  // namespace render
