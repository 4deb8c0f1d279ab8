/*
 * Turns the argument list and an environment map into either a filled Options or a text with an
 * exit status. CLI11 handles the syntax and single values, then hand-written checks refuse options
 * that contradict each other, and last come the checks that look at the disk. The first problem
 * found ends the parse through failure(), so later checks may rely on the earlier ones. The
 * default paths are built from the map passed in, not from the process, so a caller can supply its
 * own. The store path must be settled before the output files are compared with it.
 */
#include "app/options.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "engine/host/frame_step.h"

extern char** environ;

namespace app {

namespace {

// Whether two paths name one file, also through "./", "..", links or another spelling.
bool same_file(const std::string& a, const std::string& b) {
  // An option that was not given leaves its path empty. Without this line two absent options would
  // count as one file.
  if (a.empty() || b.empty()) return false;
  namespace fs = std::filesystem;
  std::error_code ec;
  // When both exist the file system decides, so hard links and symbolic links to one file match
  // whatever the names look like.
  if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
  // At least one is not there yet, which is usual for an output file. The part of the path that
  // exists is resolved through its links and the rest is tidied as text; if that fails, only
  // identical spellings match.
  const fs::path ca = fs::weakly_canonical(a, ec);
  if (ec) return a == b;
  const fs::path cb = fs::weakly_canonical(b, ec);
  if (ec) return a == b;
  return ca == cb;
}

}  // namespace

namespace {

namespace fs = std::filesystem;

constexpr const char* kGameDir = "mosquito-bite";
constexpr const char* kPrefsFile = "prefs.sqlite3";
constexpr const char* kWindowFile = "window.json";

// Unset, empty and relative values all come back empty, so XDG_DATA_HOME=data is treated as if it
// were not set and the caller falls back.
std::string absolute_from(const Environment& env, const std::string& name) {
  const auto it = env.find(name);
  if (it == env.end() || it->second.empty() || it->second.front() != '/') return {};
  return it->second;
}

// A file the run will write: its directory must already exist and take new files.
std::string writable_place_problem(const std::string& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return path + " is a directory";
  fs::path dir = fs::path(path).parent_path();
  // A bare name such as "run.rec" has no parent path, so the current directory is the one to
  // check.
  if (dir.empty()) dir = ".";
  if (!fs::is_directory(dir, ec)) return "no such directory: " + dir.string();
  // Making a new entry in a directory takes both write and search permission on it.
  if (::access(dir.c_str(), W_OK | X_OK) != 0) return "directory not writable: " + dir.string();
  return {};
}

std::string readable_file_problem(const std::string& path) {
  std::error_code ec;
  if (!fs::exists(path, ec)) return "no such file: " + path;
  if (fs::is_directory(path, ec)) return path + " is a directory";
  if (::access(path.c_str(), R_OK) != 0) return "cannot read " + path;
  return {};
}

// Plain decimal digits only: CLI11 would otherwise let "-5" wrap into an unsigned seed.
CLI::Validator whole_number(std::uint64_t min, std::uint64_t max) {
  // CLI11 takes an empty string from a validator as acceptance and any other text as the error to
  // show.
  return CLI::Validator(
      [min, max](std::string& text) -> std::string {
        std::uint64_t value = 0;
        const char* end = text.data() + text.size();
        const auto [ptr, ec] = std::from_chars(text.data(), end, value);
        // The whole text must be consumed: "12a" stops before the end, "+5" does not start with a
        // digit, and a number past 64 bits sets ec. Each is refused with the same message as a
        // value out of range.
        const bool number = !text.empty() && text.front() != '-' && ec == std::errc() && ptr == end;
        if (number && value >= min && value <= max) return {};
        return "expected a whole number from " + std::to_string(min) + " to " +
               std::to_string(max) + ", got " + text;
      },
      "");
}

// Status 2 is the usage error status. The text has no newline at its end; main adds it when
// printing.
ParseResult failure(const std::string& problem) {
  return {std::nullopt, 2, "mosquito: " + problem};
}

}  // namespace

Environment process_environment() {
  Environment env;
  // environ itself can be null once the environment has been cleared, hence the test before the
  // first entry is read.
  for (char** e = environ; e && *e; ++e) {
    const std::string entry = *e;
    // Splits at the first '=' so that a value may hold more of them: "A=b=c" gives "A" the value
    // "b=c". If a name occurs twice, emplace keeps the first.
    const auto eq = entry.find('=');
    if (eq != std::string::npos) env.emplace(entry.substr(0, eq), entry.substr(eq + 1));
  }
  return env;
}

// XDG_DATA_HOME replaces the whole ".local/share" part, not just HOME: "/data" gives
// "/data/mosquito-bite/prefs.sqlite3", while HOME "/home/u" gives
// "/home/u/.local/share/mosquito-bite/prefs.sqlite3".
std::string default_prefs_path(const Environment& env) {
  std::string base = absolute_from(env, "XDG_DATA_HOME");
  if (base.empty()) {
    const std::string home = absolute_from(env, "HOME");
    if (home.empty()) return {};
    base = home + "/.local/share";
  }
  return base + "/" + kGameDir + "/" + kPrefsFile;
}

// Depends on the environment alone, so the window's placement stays in the default folder even
// when --prefs moves the store.
std::string default_window_memory_path(const Environment& env) {
  const std::string prefs = default_prefs_path(env);
  return prefs.empty() ? prefs : (fs::path(prefs).parent_path() / kWindowFile).string();
}

ParseResult parse_options(const std::vector<std::string>& args, const Environment& env) {
  CLI::App cli{"Mosquito Bite: fly a mosquito through a room and drink your fill.", "mosquito"};
  Options o;
  // Plain variables for CLI11 to write into. They reach the optional fields of Options only if the
  // option was really given, which count() tells; the value cannot, since 0 is a valid seed.
  int frames = 0;
  std::uint64_t seed = 0;
  int autoplay = 0;
  std::string size;

  cli.add_flag("--headless", o.headless, "Run without a window (needs --frames or --autoplay)");
  auto* frames_opt = cli.add_option("--frames", frames, "Run N frames, then exit")
                         ->type_name("N")
                         ->check(whole_number(1, INT32_MAX));
  auto* seed_opt = cli.add_option("--seed", seed, "Seed the game's random draws")
                       ->type_name("N")
                       ->check(whole_number(0, UINT64_MAX));
  auto* hz_opt = cli.add_option("--hz", o.hz,
                                "Frames per second (default 60): each headless frame lasts 1/N s, "
                                "a window draws at most N")
                     ->type_name("N")
                     ->check(whole_number(engine::kLowestHz, engine::kHighestHz));
  auto* prefs_opt =
      cli.add_option("--prefs", o.prefs_path, "Preference store file")->type_name("FILE");
  cli.add_option("--config", o.config_path, "Settings file (JSON)")->type_name("FILE");
  bool online = false;
  bool offline = false;
  auto* online_opt = cli.add_flag("--online", online, "Act as if the internet is reachable");
  auto* offline_opt = cli.add_flag("--offline", offline, "Act as if the internet is unreachable");
  online_opt->excludes(offline_opt);
  auto* autoplay_opt = cli.add_option("--autoplay", autoplay, "The pilot plays N level tries")
                           ->type_name("N")
                           ->check(whole_number(1, INT32_MAX));
  bool careful = false;
  auto* careful_opt = cli.add_flag(
      "--pilot-careful", careful,
      "The pilot plays as the careful pilot: --pilot-first-skin, --pilot-no-speed-ups, "
      "--pilot-early-lift-off");
  auto* first_skin_opt =
      cli.add_flag("--pilot-first-skin", o.pilot_first_skin, "The pilot keeps the first skin");
  auto* no_speed_ups_opt =
      cli.add_flag("--pilot-no-speed-ups", o.pilot_no_speed_ups, "The pilot buys no speed-up");
  auto* no_videos_opt = cli.add_flag("--pilot-no-videos", o.pilot_no_videos,
                                     "The pilot never watches the video that claims a skin");
  auto* early_opt = cli.add_flag("--pilot-early-lift-off", o.pilot_early_lift_off,
                                 "The pilot lifts off every landing well before the hand");
  auto* reserve_opt = cli.add_option("--pilot-coin-reserve", o.pilot_coin_reserve,
                                     "Coins the pilot keeps when it buys a speed-up (default 100)")
                          ->type_name("N")
                          ->check(whole_number(0, INT32_MAX));
  cli.add_option("--screenshot", o.screenshot_path, "Write the last frame as PNG")
      ->type_name("FILE");
  cli.add_option("--record", o.record_path, "Record the pointer input to FILE")->type_name("FILE");
  cli.add_option("--replay", o.replay_path, "Replay pointer input recorded in FILE")
      ->type_name("FILE");
  cli.add_option("--size", size, "Window size, e.g. 1280x720 (headless: the screen it plays on)")
      ->type_name("WxH");
  cli.add_flag("--fullscreen", o.fullscreen, "Full-screen window");

  // This overload of parse takes the arguments last first and uses up the vector it is given, so
  // it gets a reversed copy.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    // CallForHelp is itself a ParseError, so its handler has to come first; otherwise --help would
    // end as a usage error.
    cli.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    return {std::nullopt, 0, cli.help()};
  } catch (const CLI::ParseError& e) {
    return failure(e.what());
  }

  if (frames_opt->count()) o.frames = frames;
  if (seed_opt->count()) o.seed = seed;
  if (autoplay_opt->count()) o.autoplay = autoplay;
  // With neither flag o.online stays absent, which is different from false. Both at once cannot
  // get here, because the options exclude each other.
  if (online) o.online = true;
  if (offline) o.online = false;
  o.placement_chosen = !size.empty() || o.fullscreen;
  o.window_memory_path = default_window_memory_path(env);

  // Only switches things on, so --pilot-careful can be combined with the single flags in any
  // order. Videos are left as --pilot-no-videos set them.
  if (careful) {
    o.pilot_first_skin = true;
    o.pilot_no_speed_ups = true;
    o.pilot_early_lift_off = true;
  }
  // Asks whether the option was typed, not what it holds: "--pilot-coin-reserve 100" equals the
  // default and is still refused without --autoplay.
  for (const CLI::Option* pilot_opt :
       {careful_opt, first_skin_opt, no_speed_ups_opt, no_videos_opt, early_opt, reserve_opt})
    if (pilot_opt->count() && !o.autoplay)
      return failure(pilot_opt->get_name() + " says how the pilot plays; add --autoplay N");
  if (o.autoplay && !o.replay_path.empty())
    return failure("--autoplay and --replay cannot go together: a replay plays the recorded input");
  // Without a window there is nothing to close, so a headless run needs a frame count, a number of
  // tries or a recording that runs out.
  if (o.headless && !o.frames && !o.autoplay && o.replay_path.empty())
    return failure(
        "--headless needs --frames N, --autoplay N or --replay FILE to know when to stop");
  if (hz_opt->count() && !o.replay_path.empty())
    return failure("--hz and --replay cannot go together: a replay keeps its recorded frame rate");
  if (o.headless && !o.screenshot_path.empty())
    return failure("--screenshot draws the window's last frame; leave out --headless");
  if (!size.empty()) {
    char x = 0;
    char rest = 0;
    // The fourth conversion is there to catch trailing text. "1280x720" converts three items and
    // passes, "1280x720p" converts four and "1280" only one, so both are refused.
    if (std::sscanf(size.c_str(), "%d%c%d%c", &o.width, &x, &o.height, &rest) != 3 || x != 'x' ||
        o.width < 64 || o.height < 64 || o.width > 16384 || o.height > 16384)
      return failure("--size: expected WIDTHxHEIGHT between 64 and 16384, got " + size);
  }
  if (!o.config_path.empty())
    if (auto p = readable_file_problem(o.config_path); !p.empty()) return failure("--config: " + p);
  if (!o.replay_path.empty())
    if (auto p = readable_file_problem(o.replay_path); !p.empty()) return failure("--replay: " + p);
  for (const auto& [name, path] :
       {std::pair{"--screenshot", &o.screenshot_path}, {"--record", &o.record_path}})
    if (!path->empty())
      if (auto p = writable_place_problem(*path); !p.empty())
        return failure(std::string(name) + ": " + p);

  // count() tells an explicit empty --prefs, which is an error, from an absent one, which takes
  // the default place.
  if (prefs_opt->count()) {
    if (o.prefs_path.empty()) return failure("--prefs: empty file name");
    o.default_prefs_path = false;
  } else {
    o.prefs_path = default_prefs_path(env);
    if (o.prefs_path.empty())
      return failure(
          "no place for the preference store: set HOME or XDG_DATA_HOME, or pass --prefs FILE");
  }
  // A file the run writes must not be one it reads: that would overwrite the progress or the
  // recording being replayed.
  const std::pair<const char*, const std::string*> written[] = {
      {"--record", &o.record_path}, {"--screenshot", &o.screenshot_path}};
  const std::pair<const char*, const std::string*> read[] = {{"--prefs", &o.prefs_path},
                                                             {"--replay", &o.replay_path}};
  // Paths that were not given are empty and never match. The message says "the preference store"
  // when the user did not choose its path, since naming --prefs would point at an option they
  // never typed.
  for (const auto& [wname, wpath] : written)
    for (const auto& [rname, rpath] : read)
      if (same_file(*wpath, *rpath))
        return failure(
            std::string(wname) + " and " +
            (o.default_prefs_path && *rpath == o.prefs_path ? "the preference store" : rname) +
            " name the same file: " + *wpath);
  // The store's companions are the store too: a recording written over its journal corrupts it.
  std::error_code ec;
  const std::string store_real = fs::weakly_canonical(o.prefs_path, ec).string();
  // Both spellings of the store are tried because it may be a link: if it leads to
  // /data/p.sqlite3, then /data/p.sqlite3-wal is refused as well as the name beside the link. If
  // resolving failed, store_real is empty and is skipped.
  for (const auto& [wname, wpath] : written)
    for (const std::string& store : {o.prefs_path, store_real})
      for (const char* companion : {"-wal", "-shm", "-journal", ".lock"})
        if (!store.empty() && same_file(*wpath, store + companion))
          return failure(std::string(wname) + " names a file of the preference store (" + store +
                         companion + "): " + *wpath);
  if (same_file(o.record_path, o.screenshot_path))
    return failure("--record and --screenshot name the same file: " + o.record_path);
  return {std::move(o), 0, {}};
}

}  // namespace app
