// Kills headless pilot runs that share one store at random moments (SIGKILL), and after each kill
// checks the store as the next run would find it: it opens as it is (nothing moved aside, no row
// unreadable), passes SQLite's integrity check, holds every win a run printed (a level past it,
// or that level marked as won, so it is neither lost nor paid twice; the coins printed with the
// last one, unless a speed-up has been bought since; a blood bar no smaller than the one it was
// won with), and its level, bar and (with no speed-up bought since) coins have not gone back past
// what the store held after the kill before.
//
// The delays are drawn up to --max-delay-ms, or up to twice the time the last run took to print
// its first win when that is longer: levels grow, and a run killed before it can win one would
// test only the start.
//
//   crash_test --game build/release/mosquito [--kills 1000] [--store FILE] [--max-delay-ms 1000]
//
// Ends with "figure crash_kills_survived N of KILLS".

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/store/prefs.h"
#include "platform/desktop/store/sqlite_backend.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The keys of the progress that must never go back (the game's own names).
constexpr const char* kLevelKey = "mosquito.vendri.level.complete.number";
constexpr const char* kCoinsKey = "mosquito.total.coin.reward";
constexpr const char* kWonKey = "mosquito.level.won";
constexpr const char* kBarKey = "mosquito.blood.capecity.X";
constexpr const char* kSpeedKey = "mosquito.speed.up.level";
constexpr const char* kWin = "Good job !";

struct Config {
  std::string game;
  int kills = 1000;
  std::string store;
  int max_delay_ms = 1000;
  std::uint64_t seed = 1;
};

struct Progress {
  long long level = 0;
  long long coins = 0;
  long long won = 0;    // the level marked as won and not yet left (0: none)
  long long bar = 0;    // the blood bar's multiplier
  long long speed = 0;  // speed-ups bought, which cost coins
};

struct Run {
  bool killed = false;
  int exit_status = 0;
  std::vector<std::string> lines;         // the complete lines it printed
  std::optional<long long> first_win_ms;  // when its first win was printed
};

// Longest delays are never drawn past this, however long levels grow.
constexpr int kLongestDelayMs = 60000;

[[noreturn]] void usage(const std::string& problem) {
  std::cerr << "crash_test: " << problem
            << "\nusage: crash_test --game PATH [--kills N] [--store FILE] [--max-delay-ms MS] "
               "[--seed N]\n";
  std::exit(2);
}

Config parse(int argc, char** argv) {
  Config c;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) usage("missing value after " + arg);
    const std::string value = argv[++i];
    try {
      if (arg == "--game")
        c.game = value;
      else if (arg == "--kills")
        c.kills = std::stoi(value);
      else if (arg == "--store")
        c.store = value;
      else if (arg == "--max-delay-ms")
        c.max_delay_ms = std::stoi(value);
      else if (arg == "--seed")
        c.seed = std::stoull(value);
      else
        usage("unknown option " + arg);
    } catch (const std::logic_error&) {
      usage("not a number: " + value);
    }
  }
  if (c.game.empty()) usage("--game is required");
  if (c.kills < 1 || c.max_delay_ms < 1) usage("--kills and --max-delay-ms must be at least 1");
  return c;
}

// Starts the game, lets it play for delay (or until it ends by itself), then kills it.
Run play_and_kill(const Config& c, std::uint64_t run_seed, std::chrono::milliseconds delay) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) usage("pipe failed");
  const std::string seed = std::to_string(run_seed);
  std::vector<std::string> args = {c.game,   "--headless", "--autoplay", "1000000",
                                   "--seed", seed,         "--prefs",    c.store};
  const pid_t pid = fork();
  if (pid < 0) usage("fork failed");
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDERR_FILENO);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);

  Run run;
  std::string pending;
  const auto began = Clock::now();
  const auto deadline = began + delay;
  bool eof = false;
  char buffer[4096];
  auto read_some = [&](int timeout_ms) {
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return;
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) {
      eof = true;
      return;
    }
    pending.append(buffer, static_cast<std::size_t>(n));
    if (!run.first_win_ms && pending.find(kWin) != std::string::npos)
      run.first_win_ms =
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began).count();
  };
  while (!eof) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    read_some(static_cast<int>(left));
  }
  int status = 0;
  if (!eof) {
    kill(pid, SIGKILL);
    run.killed = true;
  }
  waitpid(pid, &status, 0);
  // What it wrote before it died is still in the pipe, which ends now that the game is gone.
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
    pending.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  // A kill can land in the middle of a line: only whole lines count.
  std::size_t start = 0;
  for (std::size_t nl; (nl = pending.find('\n', start)) != std::string::npos; start = nl + 1)
    run.lines.push_back(pending.substr(start, nl - start));
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) run.killed = true;
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string integrity(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    const std::string e = db ? sqlite3_errmsg(db) : "cannot open";
    sqlite3_close(db);
    return e;
  }
  sqlite3_stmt* s = nullptr;
  std::string verdict = "no answer";
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK) {
    verdict.clear();
    while (sqlite3_step(s) == SQLITE_ROW) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      if (!verdict.empty()) verdict += "; ";
      verdict += t ? t : "?";
    }
  } else {
    verdict = sqlite3_errmsg(db);
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return verdict;
}

// The store as the next run opens it; the problem, or nothing when it is sound.
std::optional<std::string> check_store(const Config& c, Progress& stored) {
  if (!fs::exists(c.store)) return std::nullopt;  // killed before it was first created
  const std::string verdict = integrity(c.store);
  if (verdict != "ok") return "integrity_check: " + verdict;
  engine::LogCapture log;
  std::string error;
  auto store = platform::desktop::open_sqlite_store(c.store, &error);
  if (!store) return "does not open: " + error;
  if (store->moved_aside_to()) return "was moved aside to " + *store->moved_aside_to();
  if (!log.lines().empty()) return "opens with a complaint: " + log.lines().front();
  stored.level = store->get_int(kLevelKey);
  stored.coins = store->get_int(kCoinsKey);
  stored.won = store->get_int(kWonKey);
  stored.bar = store->get_int(kBarKey);
  stored.speed = store->get_int(kSpeedKey);
  return std::nullopt;
}

// What the store lacks of the wins printed so far (the highest level and the largest bar any win
// showed, the coins and speed level of the last one), or nothing.
std::optional<std::string> missing_win(const Progress& stored, const Progress& printed) {
  if (stored.level < printed.level)
    return "level " + std::to_string(stored.level) + " is below the won level " +
           std::to_string(printed.level);
  if (stored.level == printed.level && stored.won != printed.level)
    return "level " + std::to_string(printed.level) +
           " was printed as won but the store does not mark it won";
  if (stored.speed == printed.speed && stored.coins < printed.coins)
    return "coins " + std::to_string(stored.coins) + " are below the " +
           std::to_string(printed.coins) + " printed with a win";
  if (stored.bar < printed.bar)
    return "the bar's multiplier " + std::to_string(stored.bar) + " is below the " +
           std::to_string(printed.bar) + " a level was won with";
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  const Config given = parse(argc, argv);
  Config c = given;
  fs::path scratch;
  if (c.store.empty()) {
    std::string pattern = (fs::temp_directory_path() / "mosquito-crash-XXXXXX").string();
    if (!mkdtemp(pattern.data())) usage("cannot make a scratch directory");
    scratch = pattern;
    c.store = (scratch / "prefs.sqlite3").string();
  }
  engine::log_to_stderr(false);
  std::mt19937_64 rng(c.seed);
  int longest_delay_ms = c.max_delay_ms;
  int runs_without_win = 0;

  Progress last_win;     // the highest level and balance any run printed with a win
  Progress last_stored;  // what the store held after the previous kill
  int kills = 0, survived = 0, ended_alone = 0;
  long long wins = 0;
  const auto started = Clock::now();
  while (kills < c.kills) {
    std::uniform_int_distribution<int> delay_ms(1, longest_delay_ms);
    const Run run = play_and_kill(c, rng(), std::chrono::milliseconds(delay_ms(rng)));
    for (const std::string& line : run.lines) {
      const auto j = nlohmann::json::parse(line, nullptr, false);
      if (!j.is_object() || j.value("result", "") != kWin) continue;
      ++wins;
      last_win.level = std::max<long long>(last_win.level, j.value("level", 0LL));
      last_win.coins = j.value("coins", 0LL);
      last_win.speed = j.value("speed_level", 0LL);
      last_win.bar = std::max<long long>(last_win.bar, j.value("capacity", 0LL) / 8);
    }
    if (run.first_win_ms) {
      runs_without_win = 0;
      longest_delay_ms = static_cast<int>(std::clamp<long long>(
          2 * *run.first_win_ms, c.max_delay_ms, std::max(c.max_delay_ms, kLongestDelayMs)));
    } else if (++runs_without_win >= 20 && longest_delay_ms < kLongestDelayMs) {
      // Twenty runs in a row that won nothing: levels have outgrown the delays.
      runs_without_win = 0;
      longest_delay_ms = std::min(kLongestDelayMs, longest_delay_ms * 2);
    }
    if (!run.killed) {
      ++ended_alone;
      if (ended_alone > 20 * (kills + 1))
        usage("the game keeps ending by itself (status " + std::to_string(run.exit_status) +
              "): is --game right?");
    } else {
      ++kills;
    }
    Progress stored = last_stored;
    std::optional<std::string> problem = check_store(c, stored);
    if (!problem) problem = missing_win(stored, last_win);
    const bool spent = stored.speed != last_stored.speed;
    if (!problem && (stored.level < last_stored.level || stored.bar < last_stored.bar ||
                     (!spent && stored.coins < last_stored.coins)))
      problem = "progress went back from level " + std::to_string(last_stored.level) + ", coins " +
                std::to_string(last_stored.coins) + ", bar " + std::to_string(last_stored.bar);
    if (problem) {
      std::cerr << "kill " << kills << ": " << *problem << " (the store: level " << stored.level
                << ", won " << stored.won << ", coins " << stored.coins << ", bar " << stored.bar
                << ", speed level " << stored.speed << ")\n";
      // Go on from what the store now holds, so one fault is counted once.
      last_win = stored;
      if (stored.won != stored.level) last_win.level = stored.level - 1;
    } else if (run.killed) {
      ++survived;
    }
    last_stored = stored;
    if (run.killed && kills % 100 == 0)
      std::cerr << "crash_test: " << kills << " kills, " << survived << " survived, level "
                << stored.level << ", coins " << stored.coins << ", " << wins
                << " wins printed, delays up to " << longest_delay_ms << " ms\n";
  }
  const auto seconds = std::chrono::duration<double>(Clock::now() - started).count();
  std::cerr << "crash_test: " << ended_alone << " runs ended by themselves; " << wins
            << " wins printed; level " << last_stored.level << " reached; " << seconds << " s\n";
  if (!scratch.empty()) fs::remove_all(scratch);
  std::cout << "figure crash_kills_survived " << survived << " of " << c.kills << '\n';
  return survived == c.kills ? 0 : 1;
}
