#pragma once

// A running 64-bit FNV-1a hash of floats: what tells the renderer that nothing it drew from
// has changed since last time.

#include <cstdint>
#include <cstring>

namespace render {

struct Signature {
  std::uint64_t value = 14695981039346656037ull;

  void add(const float* data, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      std::uint32_t bits;
      std::memcpy(&bits, &data[i], sizeof bits);
      value = (value ^ bits) * 1099511628211ull;
    }
  }
};

}  // namespace render
