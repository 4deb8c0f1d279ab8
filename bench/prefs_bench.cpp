// The per-frame save of a bite (one float changed, then save) on a store holding the game's keys,
// against committing the whole store the way a phone commits its preference file: rewrite the XML
// file of every key, fsync, rename over the old one.

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <variant>

#include "engine/base/format.h"
#include "engine/store/prefs.h"
#include "figures.h"
#include "platform/desktop/store/sqlite_backend.h"

namespace {

namespace fs = std::filesystem;
using Value = engine::PrefStore::Value;

// Must match the key that game_keys() builds for human 1, so the timed writes update an entry that
// already exists and the number of keys stays at 32.
constexpr const char* kBiteKey = "human.number.count.mosquito1";

// About what a player's store holds after a few levels.
std::vector<std::pair<std::string, Value>> game_keys() {
  // The literal's type picks the variant alternative: 1 is stored as an int and 15.0f as a float.
  // That in turn decides which setter and which XML element the entry gets.
  std::vector<std::pair<std::string, Value>> keys = {
      {"mosquito.vendri.sensitivity", 15.0f},
      {"mosquito.level.number", 1},
      {"mosquito.vendri.level.complete.number", 7},
      {"mosquito.level.counter", 3},
      {"mosquito.total.coin.reward", 605},
      {"mosquito.speed.up.coin", 37},
      {"mosquito.speed.up.level", 2},
      {"mosquito.vibration.setting", 0},
      {"mosquito.game.over", 0.25f},
      {"mosquito.model.number", 1},
      {"selected.mosquito.id", 1},
      {"mosquito.unlock.skin", 1},
      {"mosquito.unlock.skin1", 1},
      {"mosquito.model.enable.on1", 1},
      {"mosquito.model.unloack.number1", 1},
      {"mosquito.total.sucking", 19},
      {"mosquito.blood.capecity", 24},
      {"mosquito.blood.capecity.X", 3},
      {"mosquito.vendri.sound.handler.value", 0.8f},
      {"start", 1},
      {"Env.count", 1},
      {"fillImage", 0.6f},
      {"bannerShow", 1},
      {"bundle_1", std::string("com.example.first")},
      {"bundle_2", std::string("com.example.second")},
      {"bundle_3", std::string("com.example.third")},
      {"com.mosquitobite.game.adstatus", std::string("1")},
      {"com.mosquitobite.game.bannerid", std::string("ca-app-pub-0000000000000000/0000000000")},
  };
  // Adds human.number.count.mosquito1 to mosquito4, the first of them being kBiteKey.
  for (int human = 1; human <= 4; ++human)
    keys.emplace_back("human.number.count.mosquito" + std::to_string(human), 0.0f);
  return keys;
}

// Gives a path in the data directory with nothing left from an earlier run. SQLite keeps its
// write-ahead log and shared memory in "-wal" and "-shm" files beside the database, so these must
// go with it. A file that does not exist is no error to remove.
fs::path fresh(const std::string& name) {
  const fs::path path = bench::data_dir() / name;
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path.string() + suffix);
  return path;
}

// The library calls this again with more iterations until the minimum time is reached, so each
// call starts from a new file seeded with the same keys.
void PrefsSaveAfterOneFloat(benchmark::State& state) {
  std::string error;
  auto store = platform::desktop::open_sqlite_store(fresh("bite.sqlite3").string(), &error);
  if (!store) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (const auto& [key, value] : game_keys()) {
    // get_if gives null unless the variant holds that type, so at most one of the three setters
    // runs for a key.
    if (const auto* i = std::get_if<std::int32_t>(&value)) store->set_int(key, *i);
    if (const auto* f = std::get_if<float>(&value)) store->set_float(key, *f);
    if (const auto* s = std::get_if<std::string>(&value)) store->set_string(key, *s);
  }
  // Commits the seeded keys before the clock starts, so their cost stays out of the first sample.
  store->save();

  bench::Samples samples(1 << 16);
  float sucked = 0.0f;
  for (auto _ : state) {
    samples.time([&] {
      // Adds about 6 each time (0.02 * 3 * 100), so the value differs from the last one saved and
      // there is a change to write.
      sucked += 0.02f * 3.0f * 100.0f;
      store->set_float(kBiteKey, sucked);
      if (!store->save()) state.SkipWithError("save failed");
    });
  }
  bench::record("prefs_save_us", samples.median(), "us");
}
// Real time matters here: waiting for the disk uses hardly any CPU time, so a minimum counted in
// CPU time would take far longer to reach.
BENCHMARK(PrefsSaveAfterOneFloat)->UseRealTime()->MinTime(1.0);

// Sets the value already saved and saves again. It reports only through the library's own timing
// and records no figure.
void PrefsSaveWithNothingChanged(benchmark::State& state) {
  std::string error;
  auto store = platform::desktop::open_sqlite_store(fresh("unchanged.sqlite3").string(), &error);
  store->set_float(kBiteKey, 1.0f);
  store->save();
  for (auto _ : state) {
    store->set_float(kBiteKey, 1.0f);
    benchmark::DoNotOptimize(store->save());
  }
}
BENCHMARK(PrefsSaveWithNothingChanged);

// Escapes in one pass over the input, so the ampersands it adds are not escaped again: a<b&c
// becomes a&lt;b&amp;c.
std::string xml_escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Writes every key in the map's sorted order. Numbers go into a value attribute, strings into the
// element's text.
std::string to_xml(const std::map<std::string, Value>& values) {
  std::string xml = "<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\n<map>\n";
  for (const auto& [key, value] : values) {
    const std::string name = xml_escape(key);
    if (const auto* i = std::get_if<std::int32_t>(&value))
      xml += "    <int name=\"" + name + "\" value=\"" + std::to_string(*i) + "\" />\n";
    else if (const auto* f = std::get_if<float>(&value))
      xml += "    <float name=\"" + name + "\" value=\"" + engine::format_float(*f) + "\" />\n";
    else
      xml += "    <string name=\"" + name + "\">" + xml_escape(std::get<std::string>(value)) +
             "</string>\n";
  }
  return xml + "</map>\n";
}

// The order matters: the data is synced before the rename, so the final name is not switched to
// contents still waiting to be written. A short write or failed sync skips the rename and leaves
// the old file in place; O_TRUNC clears the leftover temporary file on the next call.
bool commit_xml(const fs::path& path, const std::string& xml) {
  const std::string temp = path.string() + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool written = ::write(fd, xml.data(), xml.size()) == static_cast<ssize_t>(xml.size());
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return written && synced && ::rename(temp.c_str(), path.c_str()) == 0;
}

void XmlRewriteCommit(benchmark::State& state) {
  const fs::path path = fresh("bite_prefs.xml");
  std::map<std::string, Value> values;
  for (auto& [key, value] : game_keys()) values[key] = value;

  bench::Samples samples(1 << 14);
  float sucked = 0.0f;
  for (auto _ : state) {
    // Building the XML text is timed along with the commit, since one changed float means
    // producing the whole file again.
    samples.time([&] {
      sucked += 0.02f * 3.0f * 100.0f;
      values[kBiteKey] = sucked;
      if (!commit_xml(path, to_xml(values))) state.SkipWithError("commit failed");
    });
  }
  bench::record("xml_rewrite_commit_us", samples.median(), "us");
}
BENCHMARK(XmlRewriteCommit)->UseRealTime()->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  return bench::run(argc, argv, [] {
    auto& f = bench::figures();
    // A benchmark filter may leave either figure unrecorded. Checking with contains first keeps
    // operator[] from inserting an empty figure that would then be printed. The ratio is XML time
    // over store time: 5000 us against 100 us gives 50 x.
    if (f.contains("prefs_save_us") && f.contains("xml_rewrite_commit_us") &&
        f["prefs_save_us"].value > 0)
      bench::record("prefs_save_vs_xml_rewrite_ratio",
                    f["xml_rewrite_commit_us"].value / f["prefs_save_us"].value, "x");
  });
}
