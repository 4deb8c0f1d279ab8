/*
 * Carries the window's placement from the file, through the run, and back to the file.
 * WindowMemory reads it on construction, opening() picks the starting placement, observe() samples
 * the live window, note() folds the sample into current_, and save() compares that with the first
 * sample. Reading is all or nothing: one refused member rejects the whole file. An empty path
 * turns off reading, observing and writing, while opening() still answers.
 */
#include "desktop/window/window_memory.h"

#include <unistd.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/base/log.h"
#include "platform/text/json_members.h"

namespace desktop {

namespace {

namespace fs = std::filesystem;

// The same bounds as the command line's --size; positions far beyond any screen are damage.
constexpr int kSmallest = 64;
constexpr int kLargest = 16384;
// 1048576 in either direction. The file's values and note()'s samples share these limits, so a
// sampled size or position reads back in the next run.
constexpr int kFarthest = 1 << 20;
// A window counts as reachable when this much of its top edge lies on a display.
constexpr int kGrabWidth = 64;
constexpr int kGrabHeight = 32;

}  // namespace

std::optional<WindowPlacement> read_window_placement(const std::string& path,
                                                     std::string* problem) {
  // Cleared first because the stages below go on only while it is empty.
  problem->clear();
  std::error_code ec;
  // With an error_code the check does not throw; one that fails returns false and is treated as an
  // absent file.
  if (!fs::exists(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in && !in.eof()) {
    *problem = "cannot be read";
    return std::nullopt;
  }
  const auto object = platform::parse_json_object(text.str(), nullptr);
  if (!object) {
    *problem = "is not a JSON object";
    return std::nullopt;
  }
  WindowPlacement p;
  std::optional<std::int32_t> width, height;
  // read holds a value when a member was refused, and is_not() words the reason. A later group is
  // read only if the earlier ones raised nothing, so the first problem is the one reported.
  auto read = platform::read_members(*object,
                                     {platform::json_whole("width", width, kSmallest, kLargest),
                                      platform::json_whole("height", height, kSmallest, kLargest)});
  if (!read && (!width || !height)) *problem = "has no \"width\" and \"height\"";
  if (!read && problem->empty()) {
    read = platform::read_members(*object, {platform::json_whole("x", p.x, -kFarthest, kFarthest),
                                            platform::json_whole("y", p.y, -kFarthest, kFarthest)});
    if (!read && p.x.has_value() != p.y.has_value()) *problem = "has only one of \"x\" and \"y\"";
  }
  if (!read && problem->empty())
    read = platform::read_members(*object, {platform::json_flag("maximized", p.maximized),
                                            platform::json_flag("fullscreen", p.fullscreen)});
  if (read) *problem = read->is_not();
  if (!problem->empty()) return std::nullopt;
  p.width = *width;
  p.height = *height;
  return p;
}

bool write_window_placement(const std::string& path, const WindowPlacement& placement,
                            std::string* error) {
  nlohmann::json object = {{"width", placement.width},
                           {"height", placement.height},
                           {"maximized", placement.maximized},
                           {"fullscreen", placement.fullscreen}};
  // Written as a pair or not at all, since the reader refuses one without the other.
  if (placement.x && placement.y) {
    object["x"] = *placement.x;
    object["y"] = *placement.y;
  }
  std::error_code ec;
  const fs::path target(path);
  // A bare file name has no parent folder, so nothing is created and ec stays clear.
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  if (ec) {
    *error = target.parent_path().string() + ": cannot create the folder (" + ec.message() + ")";
    return false;
  }
  // Two games running at once must not write into one temporary file.
  const std::string temporary = path + ".tmp-" + std::to_string(::getpid());
  {
    // The temporary file sits beside the target, as a rename cannot cross file systems. The
    // enclosing block closes it before the rename.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << object.dump(2) << '\n';
    // Pushes the buffered bytes out now, so that a full disk shows in the check below.
    out.flush();
    if (!out) {
      *error = temporary + ": cannot be written";
      fs::remove(temporary, ec);
      return false;
    }
  }
  fs::rename(temporary, target, ec);
  if (ec) {
    *error = path + ": cannot be replaced (" + ec.message() + ")";
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

bool reachable_on(const std::vector<ScreenRect>& displays, int x, int y, int width) {
  const long left = x, right = static_cast<long>(x) + width, top = y;
  return std::any_of(displays.begin(), displays.end(), [&](const ScreenRect& d) {
    // Negative when the two lie apart. On a 1920x1080 display at 0,0 a window 1280 wide at x 1856
    // overlaps by 64 and passes, while at 1857 it has 63 and fails. Its y may run from 0 to 1048.
    // One display must meet the whole test; parts on two are not added up.
    const long overlap =
        std::min(right, static_cast<long>(d.x) + d.w) - std::max(left, static_cast<long>(d.x));
    return overlap >= std::min(kGrabWidth, width) && top >= d.y &&
           top + kGrabHeight <= static_cast<long>(d.y) + d.h;
  });
}

bool reachable_on_displays(int x, int y, int width) {
  std::vector<ScreenRect> displays;
  for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
    SDL_Rect r;
    // Usable bounds leave out panels and docks; the full bounds stand in when they are not known.
    // With no display listed the answer is false, and the window is centred.
    if (SDL_GetDisplayUsableBounds(i, &r) == 0 || SDL_GetDisplayBounds(i, &r) == 0)
      displays.push_back({r.x, r.y, r.w, r.h});
  }
  return reachable_on(displays, x, y, width);
}

WindowMemory::WindowMemory(std::string path) : path_(std::move(path)) {
  if (path_.empty()) return;
  std::string problem;
  remembered_ = read_window_placement(path_, &problem);
  // An absent file leaves problem empty, so a first run logs nothing.
  if (!problem.empty())
    engine::log_line("window placement " + path_ + " " + problem +
                     "; the window opens at its default place");
}

WindowPlacement WindowMemory::opening(const WindowPlacement& asked, bool command_line_chose) {
  // Also gives note() a windowed size and position to carry when the window starts full-screen or
  // maximized.
  current_ = remembered_ && !command_line_chose ? *remembered_ : asked;
  return *current_;
}

void WindowMemory::note(const WindowSighting& seen) {
  // A minimized window changes nothing and cannot become the first sighting.
  if (seen.minimized) return;
  WindowPlacement next = current_.value_or(WindowPlacement{});
  next.fullscreen = seen.fullscreen;
  next.maximized = seen.maximized;
  // A 1280x720 window made full-screen on a 1920x1080 display still keeps 1280x720 here; only the
  // flag changes.
  if (!seen.fullscreen && !seen.maximized) {
    next.width = std::clamp(seen.width, kSmallest, kLargest);
    next.height = std::clamp(seen.height, kSmallest, kLargest);
    next.x = std::clamp(seen.x, -kFarthest, kFarthest);
    next.y = std::clamp(seen.y, -kFarthest, kFarthest);
  }
  current_ = next;
  // The baseline is what was seen, not what was asked: a centred opening has no x and y, so
  // comparing with it would always show a change.
  if (!first_) first_ = next;
}

void WindowMemory::observe(SDL_Window* window) {
  if (path_.empty() || !window) return;
  WindowSighting seen;
  const Uint32 flags = SDL_GetWindowFlags(window);
  seen.fullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
  seen.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
  seen.minimized = (flags & SDL_WINDOW_MINIMIZED) != 0;
  SDL_GetWindowPosition(window, &seen.x, &seen.y);
  SDL_GetWindowSize(window, &seen.width, &seen.height);
  note(seen);
}

bool WindowMemory::save() {
  // Without a sighting there is nothing to write. A window moved and then put back equals the
  // first sighting and is not written either. current_ has a value whenever first_ does.
  if (path_.empty() || !first_ || current_ == first_) return true;
  std::string error;
  if (!write_window_placement(path_, *current_, &error)) {
    engine::log_line("cannot keep the window placement: " + error);
    return false;
  }
  return true;
}

}  // namespace desktop
