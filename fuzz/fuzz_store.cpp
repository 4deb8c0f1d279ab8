// Opening a damaged store file: whatever the bytes, the store opens (moving the file aside when it
// must), reads, takes a write and closes.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/log.h"
#include "engine/store/prefs.h"
#include "platform/desktop/store/sqlite_backend.h"

namespace {

namespace fs = std::filesystem;

const fs::path& scratch_dir() {
  static const fs::path dir = [] {
    // Memory, where there is a tmpfs: every input is a whole store opened, written and closed.
    std::error_code ec;
    const fs::path base =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "mosquito-fuzz-store-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return fs::path(pattern);
  }();
  static const bool cleanup = [] {
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(scratch_dir(), ec);
    });
    return true;
  }();
  (void)cleanup;
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log_to_stderr(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path& dir = scratch_dir();
  const std::string path = (dir / "prefs.sqlite3").string();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  {
    engine::LogCapture quiet;
    std::string error;
    auto store = platform::desktop::open_sqlite_store(path, &error);
    if (!store) std::abort();  // the directory is usable: a bad file is moved aside, never refused
    store->get_int("mosquito.vendri.level.complete.number");
    store->get_float("mosquito.vendri.sensitivity");
    store->get_string("bundle_1");
    store->set_int("mosquito.total.coin.reward",
                   store->get_int("mosquito.total.coin.reward") / 2 + 1);
    store->delete_key("start");
    // A file that opened takes writes: progress saved into it is never silently lost.
    if (!store->save()) std::abort();
  }
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove(entry.path(), ec);
  return 0;
}
