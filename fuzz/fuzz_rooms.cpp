// Room files and the furniture catalog: the first byte says which one the rest of the input is.
// A file that cannot be used must end as a ContentError, never as anything else.

#include <cstddef>
#include <cstdint>
#include <string>

#include "content/rooms/room_file.h"

namespace {

const content::Catalog& game_catalog() {
  static const content::Catalog catalog =
      content::load_catalog(content::assets_dir() + "/furniture.json");
  return catalog;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  game_catalog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    if (data[0] & 1) {
      content::parse_catalog(text, "fuzz/furniture.json");
    } else {
      content::parse_room(text, "fuzz/room.json", game_catalog());
    }
  } catch (const content::ContentError&) {
  }
  return 0;
}
