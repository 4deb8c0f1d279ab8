/*
 * Keeps one set of rooms in memory and compares the path, time and size of its files at each
 * request, reading the folder again only when they differ.
 */
#include "content/rooms/room_library.h"

#include <algorithm>
#include <string>

#include "engine/base/log.h"

namespace content {

RoomLibrary::RoomLibrary(std::string assets_dir) : dir_(std::move(assets_dir)) {
  // Taken before the load, so a file edited during it differs at the next check and is read again.
  loaded_ = stamps();
  rooms_ = load_room_set(dir_);
}

const RoomSet& RoomLibrary::current() {
  std::vector<Stamp> now = stamps();
  if (now != loaded_) {
    // Stored before the load is tried, so a broken set is logged once per change, not at each
    // call.
    loaded_ = std::move(now);
    try {
      rooms_ = load_room_set(dir_);
    } catch (const ContentError& e) {
      // Mid-game the rooms already loaded stay; only the start refuses a broken room.
      engine::log_line(
          std::string("room files changed but cannot be used, keeping the loaded rooms: ") +
          e.what());
    }
  }
  return rooms_;
}

std::vector<RoomLibrary::Stamp> RoomLibrary::stamps() const {
  namespace fs = std::filesystem;
  std::vector<Stamp> out;
  auto add = [&](const fs::path& p) {
    std::error_code ec;
    Stamp s{p.string(), fs::last_write_time(p, ec), 0};
    s.size = fs::file_size(p, ec);
    out.push_back(s);
  };
  add(fs::path(dir_) / "furniture.json");
  std::error_code ec;
  for (fs::directory_iterator it(fs::path(dir_) / "rooms", ec), end; !ec && it != end;
       it.increment(ec))
    if (it->path().extension() == ".json") add(it->path());
  // Directory order is unspecified, so the room files are sorted; furniture.json stays first.
  std::sort(out.begin() + 1, out.end(),
            [](const Stamp& a, const Stamp& b) { return a.path < b.path; });
  return out;
}

}  // namespace content
