// What a minute of biting costs the disk, played through the real game: "GameScene" in the largest
// room with 8 humans and a bar of level 6, the mosquito put on one human after another until a
// minute of game time has passed biting, each won level gone on from by its result screen's next
// button and each lost one retried. Every byte the store's files are handed and every sync
// (fsync or fdatasync) is counted by a file system of SQLite's that passes them to the real one,
// the store being a file on a real disk as the game's is. The journal folding back into the store
// and the close at the end are counted too.

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>

#include "figures.h"
#include "game_level.h"
#include "support/quota_vfs.h"

namespace {

using bench::Level;
namespace names = content::names;

constexpr int kBitingFrames = 60 * 60;
// A minute of biting takes a few minutes of play at the most; past that the level is stuck.
constexpr int kMostFrames = 60 * 60 * 10;

struct BiteMinute {
  double kb = 0.0;
  double syncs = 0.0;
  double journal_peak_kb = 0.0;
  int levels_won = 0;
  double saves = 0.0;
  bool played = false;
};

BiteMinute play_a_bite_minute() {
  BiteMinute result;
  test_support::QuotaVfs disk(std::numeric_limits<sqlite3_int64>::max());
  auto level = std::make_unique<Level>();
  level->bar_multiplier = bench::kLevel;
  if (!level->store || !level->fly()) return result;

  const sqlite3_int64 bytes_before = disk.bytes_written();
  const long syncs_before = disk.syncs();
  const std::uint64_t saves_before = level->store->disk_writes();
  std::uintmax_t journal_peak = 0;
  int biting = 0;
  for (int frame = 0; frame < kMostFrames && biting < kBitingFrames; ++frame) {
    engine::World& world = level->world;
    if (world.find_active(names::kResultPanel)) {
      const bool won = world.find_active(names::kNext) != nullptr;
      result.levels_won += won ? 1 : 0;
      // The screen takes its taps once it has come in.
      for (int tries = 0; tries < 600 && world.find_active(names::kResultPanel); ++tries) {
        level->tap(won ? names::kNext : names::kRetry);
        world.run_frames(2);
      }
      engine::Node* rooms = world.find_active(names::kEnvParent);
      level->room = rooms ? rooms->child(bench::kLargestRoom) : nullptr;
      if (!level->room || !level->take_off()) return result;
      continue;
    }
    if (level->in_flight() && !level->land()) return result;
    world.frame(engine::World::kHeadlessFrame);
    if (game::GameOver::isBiting) ++biting;
    std::error_code ec;
    journal_peak =
        std::max(journal_peak, std::filesystem::file_size(level->store_path + "-wal", ec));
  }
  if (biting < kBitingFrames) return result;
  result.saves = static_cast<double>(level->store->disk_writes() - saves_before);
  // The close: the journal folds into the store for the last time.
  level->store.reset();
  result.kb = static_cast<double>(disk.bytes_written() - bytes_before) / 1024.0;
  result.syncs = static_cast<double>(disk.syncs() - syncs_before);
  result.journal_peak_kb = static_cast<double>(journal_peak) / 1024.0;
  result.played = true;
  level.reset();
  return result;
}

void StoreBiteMinute(benchmark::State& state) {
  BiteMinute minute;
  for (auto _ : state) {
    minute = play_a_bite_minute();
    if (!minute.played) {
      state.SkipWithError("the game did not play a minute of biting in the largest room");
      return;
    }
  }
  state.counters["levels_won"] = minute.levels_won;
  state.counters["saves"] = minute.saves;
  bench::record("store_kb_per_bite_minute", minute.kb, "KB");
  bench::record("store_flushes_per_bite_minute", minute.syncs, "syncs");
  bench::record("store_journal_peak_kb", minute.journal_peak_kb, "KB");
}
BENCHMARK(StoreBiteMinute)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::run(argc, argv); }
