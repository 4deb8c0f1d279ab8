/*
 * Holds pictures in insertion order under a byte budget, with bytes_ adjusted beside each
 * insertion and erasure.
 */
#include "engine/ui/runtime_pictures.h"

#include <algorithm>

namespace engine {

bool RuntimePictures::put(std::string name, int width, int height, std::vector<std::uint8_t> rgba) {
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    return false;
  // Refusing before remove() leaves an existing picture of that name in place, and ensures the
  // eviction below stops before the new one.
  if (rgba.size() > kByteCap) return false;
  remove(name);
  auto picture =
      std::make_shared<Picture>(Picture{std::move(name), width, height, std::move(rgba)});
  bytes_ += picture->rgba.size();
  pictures_.push_back(std::move(picture));
  while (bytes_ > kByteCap) {
    bytes_ -= pictures_.front()->rgba.size();
    pictures_.erase(pictures_.begin());
  }
  // Replacing a picture raises this twice, once in remove().
  ++generation_;
  return true;
}

void RuntimePictures::remove(const std::string& name) {
  const auto it = std::find_if(pictures_.begin(), pictures_.end(),
                               [&](const auto& p) { return p->name == name; });
  if (it == pictures_.end()) return;
  bytes_ -= (*it)->rgba.size();
  pictures_.erase(it);
  ++generation_;
}

// The pointer lasts only while the picture is stored, unless a shared_ptr from all() holds it.
const RuntimePictures::Picture* RuntimePictures::find(const std::string& name) const {
  for (const auto& p : pictures_)
    if (p->name == name) return p.get();
  return nullptr;
}

}  // namespace engine
