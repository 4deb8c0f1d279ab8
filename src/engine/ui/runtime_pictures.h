#pragma once

// Pictures made while the game runs (downloaded banners), kept by sprite name so an Image shows one
// like any other sprite. Front ends watch generation() and upload what changed. Pixels are 4 bytes
// a pixel, straight alpha, rows top to bottom. The oldest pictures go once the total passes the
// cap.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class RuntimePictures {
 public:
  struct Picture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
  };
  static constexpr std::size_t kByteCap = 64u << 20;

  // Adds or replaces; false (nothing kept) when the pixel count does not match the size.
  bool put(std::string name, int width, int height, std::vector<std::uint8_t> rgba);
  void remove(const std::string& name);
  const Picture* find(const std::string& name) const;
  bool has(const std::string& name) const { return find(name) != nullptr; }
  // Oldest first.
  const std::vector<std::shared_ptr<const Picture>>& all() const { return pictures_; }
  // Grows with every change.
  std::uint64_t generation() const { return generation_; }
  std::size_t bytes() const { return bytes_; }

 private:
  std::vector<std::shared_ptr<const Picture>> pictures_;
  std::uint64_t generation_ = 0;
  std::size_t bytes_ = 0;
};

}  // namespace engine
