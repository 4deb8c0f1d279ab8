// The real level as a player meets it: "GameScene" in the largest room with 8 humans and the play
// screen shown. One engine frame of steady flight, the heap allocations of a steady frame of
// flight and of biting (counted by replacing the global allocation functions; SQLite's own
// mallocs inside the bite's per-frame save are not C++ allocations and are not counted), and the
// time from process start to the first drawn frame of the loading scene.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "figures.h"
#include "game_level.h"

// The counting allocator: every global operator new of this program goes through here.
namespace {

// What the desktop host logs once its first frame is on screen.
constexpr const char* kFirstFrameLine = "the first frame is on screen";
std::atomic<long> g_allocations{0};

void* counted(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* counted_aligned(std::size_t size, std::align_val_t align) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  const auto a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return counted(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return counted(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t align) {
  return counted_aligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return counted_aligned(size, align);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using bench::Level;

void GameFrame(benchmark::State& state) {
  Level level;
  if (!level.fly()) {
    state.SkipWithError("could not start flying in the largest room with 8 humans");
    return;
  }
  bench::Samples samples(1 << 18);
  for (auto _ : state) {
    if (!level.in_flight()) {
      state.PauseTiming();
      level.fly();
      state.ResumeTiming();
    }
    samples.time([&] { level.world.frame(engine::World::kHeadlessFrame); });
  }
  state.counters["nodes"] = static_cast<double>(level.world.node_count());
  bench::record("game_frame_us", samples.median(), "us");
}
BENCHMARK(GameFrame)->UseRealTime()->MinTime(2.0);

// The most allocations of any one of up to `frames` frames that begin and end with still()
// true (the frame that ends the state is an event, not a steady frame): one allocating frame in a
// hundred shows.
template <class Still>
long most_allocations(Level& level, int frames, Still still) {
  long most = 0;
  for (int i = 0; i < frames && still(); ++i) {
    const long before = g_allocations.load(std::memory_order_relaxed);
    level.world.frame(engine::World::kHeadlessFrame);
    const long made = g_allocations.load(std::memory_order_relaxed) - before;
    if (still()) most = std::max(most, made);
  }
  return most;
}

void AllocationsPerFrame(benchmark::State& state) {
  for (auto _ : state) {
    Level level;
    if (!level.fly()) {
      state.SkipWithError("could not start flying in the largest room with 8 humans");
      return;
    }
    const long flight = most_allocations(level, 120, [&] { return level.in_flight(); });
    if (!level.fly() || !level.land()) {
      state.SkipWithError("the mosquito did not start biting");
      return;
    }
    // The first frames of a bite set it up (a face turns, a bar shows); then it is steady until
    // the warning line shows (a drained human, or the hand on its way).
    level.world.run_frames(2);
    const auto& warning = game::AllObjectInstance::instance->txt_smeshWarrning;
    const long bite = most_allocations(level, 60, [&] {
      return game::GameOver::isBiting && !game::GameOver::isGameOver && warning &&
             !warning->node().active_in_hierarchy();
    });
    state.counters["flight"] = static_cast<double>(flight);
    state.counters["bite"] = static_cast<double>(bite);
    bench::record("allocs_per_frame", static_cast<double>(flight), "allocs");
    bench::record("allocs_per_bite_frame", static_cast<double>(bite), "allocs");
  }
}
BENCHMARK(AllocationsPerFrame)->Iterations(1)->UseRealTime();

// The game program beside this one, started offscreen: the time from the spawn to the host's
// line that the first frame is on screen (the loading scene is built at the end of the first
// frame and drawn in the second, so two frames are asked for). Its exit is not counted.
void Startup(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path program =
      fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "mosquito";
  if (!fs::exists(program)) {
    state.SkipWithError("no game program beside the benchmarks");
    return;
  }
  const std::string prefs = (bench::data_dir() / "startup.sqlite3").string();
  std::vector<std::string> args{program.string(), "--frames", "2", "--offline", "--prefs", prefs};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("SDL_VIDEODRIVER=", 0) != 0 &&
        std::string(*e).rfind("SDL_AUDIODRIVER=", 0) != 0)
      env_text.emplace_back(*e);
  env_text.emplace_back("SDL_VIDEODRIVER=offscreen");
  env_text.emplace_back("SDL_AUDIODRIVER=dummy");
  std::vector<char*> envp;
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  bench::Samples samples(64);
  for (auto _ : state) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_ends[1]);
    bool drawn = false;
    std::string seen;
    char buffer[4096];
    for (ssize_t n;
         spawned == 0 && !drawn && (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) {
      seen.append(buffer, static_cast<std::size_t>(n));
      if (seen.find(kFirstFrameLine) != std::string::npos) {
        drawn = true;
        samples.add(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
      }
    }
    while (read(pipe_ends[0], buffer, sizeof buffer) > 0) {
    }
    close(pipe_ends[0]);
    int status = 0;
    if (spawned == 0) waitpid(pid, &status, 0);
    if (spawned != 0 || !drawn || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the game program failed or drew no frame");
      return;
    }
  }
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(prefs + suffix, ec);
  bench::record("startup_ms", samples.median() / 1000.0, "ms");
}
BENCHMARK(Startup)->Iterations(9)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::run(argc, argv); }
