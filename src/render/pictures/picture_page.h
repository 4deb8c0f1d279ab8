#pragma once

// The run-time pictures of the engine (downloaded banners) on one texture of their own, repacked
// whenever the set changes. Pictures that no longer fit leave the page oldest first, with a log
// line.

#include "render/gl/gl_api.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/pictures/sprite_atlas.h"

namespace engine {
class RuntimePictures;
}

namespace desktop {

class PicturePage {
 public:
  static constexpr int kSize = 2048;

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

 private:
  GLuint texture_ = 0;
  std::uint64_t generation_ = 0;
  std::unordered_map<std::string, SpriteInfo> places_;
  std::vector<std::uint8_t> pending_;  // a layout not yet uploaded
};

}  // namespace desktop
