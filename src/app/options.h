#pragma once

// The game's command line. Parsing checks everything that can be checked without writing, so a
// bad option ends the run before any file is touched.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  // Frames to run, then exit; absent: until the window closes (or the pilot is done).
  std::optional<int> frames;
  std::optional<std::uint64_t> seed;
  // Frames per second: each headless frame lasts exactly 1/hz s; a window draws at most hz.
  int hz = 60;
  // Where the preference store lives; default_prefs_path says whether the user chose it.
  std::string prefs_path;
  bool default_prefs_path = true;
  std::string config_path;
  // --online / --offline; absent: what the machine reports.
  std::optional<bool> online;
  // Level tries the built-in pilot plays.
  std::optional<int> autoplay;
  // How it plays: as a person would, unless told to keep the first skin, buy no speed-ups, never
  // watch a skin's video or lift off early from every landing (--pilot-careful: all but videos).
  bool pilot_first_skin = false;
  bool pilot_no_speed_ups = false;
  bool pilot_no_videos = false;
  bool pilot_early_lift_off = false;
  int pilot_coin_reserve = 100;
  std::string screenshot_path;
  std::string record_path;
  std::string replay_path;
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  // --size or --fullscreen was given: this run's window does not open as the last one closed.
  bool placement_chosen = false;
  // Where the window's placement is kept between runs: the game's data folder; empty when there
  // is none (no HOME).
  std::string window_memory_path;
};

struct ParseResult {
  // Set when the run goes ahead.
  std::optional<Options> options;
  // Otherwise the process ends with this status after printing text (help on standard output,
  // a one-line error on standard error).
  int exit_status = 0;
  std::string text;
};

// The environment the defaults come from (XDG_DATA_HOME, HOME).
using Environment = std::map<std::string, std::string>;
Environment process_environment();

ParseResult parse_options(const std::vector<std::string>& args, const Environment& env);

// $XDG_DATA_HOME/mosquito-bite/prefs.sqlite3, else ~/.local/share/mosquito-bite/prefs.sqlite3;
// empty when neither variable gives an absolute place.
std::string default_prefs_path(const Environment& env);

// window.json in the same folder as the default store; empty likewise.
std::string default_window_memory_path(const Environment& env);

}  // namespace app
