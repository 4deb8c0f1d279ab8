#pragma once

// The rooms of an assets folder, read at start (so a broken file stops the game before it runs)
// and read again when a scene is built after any of the files changed.

#include <filesystem>
#include <string>
#include <vector>

#include "content/rooms/room_file.h"

namespace content {

class RoomLibrary {
 public:
  // Throws ContentError when a file cannot be used.
  explicit RoomLibrary(std::string assets_dir);

  // The rooms as the files now are; throws ContentError when a changed file cannot be used.
  const RoomSet& current();

 private:
  struct Stamp {
    std::string path;
    std::filesystem::file_time_type time;
    std::uintmax_t size = 0;
    friend bool operator==(const Stamp&, const Stamp&) = default;
  };
  std::vector<Stamp> stamps() const;

  std::string dir_;
  std::vector<Stamp> loaded_;
  RoomSet rooms_;
};

}  // namespace content
