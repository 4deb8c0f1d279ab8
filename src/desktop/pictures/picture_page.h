#pragma once

// The run-time pictures of the engine (downloaded banners) on one texture of their own, repacked
// whenever the set changes. Pictures that no longer fit leave the page oldest first, with a log line.

#include "desktop/render/gl_api.h"

#include <cstdint>
#include <string>
#include <unordered_map>

#include "desktop/pictures/sprite_atlas.h"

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

  // Uploads again when the pictures changed since the last call (GL context current).
  void sync(const engine::RuntimePictures& pictures);
  // The texture; 0 until the first picture arrives.
  GLuint texture() const { return texture_; }
  const SpriteInfo* find(const std::string& name) const;

 private:
  GLuint texture_ = 0;
  std::uint64_t generation_ = 0;
  std::unordered_map<std::string, SpriteInfo> places_;
};

}  // namespace desktop
