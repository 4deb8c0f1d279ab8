// Recordings for --replay, read from a file as the command line reads them.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "pilot/pilot.h"

namespace {

std::string scratch_file() {
  static const std::string path =
      "/tmp/mosquito-fuzz-recording-" + std::to_string(::getpid()) + ".rec";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = scratch_file();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  std::string error;
  pilot::Recording::load(path, &error);
  std::remove(path.c_str());
  return 0;
}
