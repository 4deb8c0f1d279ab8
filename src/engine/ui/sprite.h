#pragma once

#include <string>

namespace engine {

// A picture known to the renderer by name (a generated sprite or a PNG under assets/sprites).
struct Sprite {
  std::string name;
  bool empty() const { return name.empty(); }
  friend bool operator==(const Sprite&, const Sprite&) = default;
};

}  // namespace engine
