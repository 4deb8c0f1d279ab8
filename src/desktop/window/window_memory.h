#pragma once

// The window's size, position, maximized and full-screen state, kept between runs in a small JSON
// file in the game's data folder. It is not progress: a file that cannot be used costs a log line
// and a window at its default place, nothing more.

#include <optional>
#include <string>
#include <vector>

struct SDL_Window;

namespace desktop {

struct WindowPlacement {
  // The windowed size and position, kept while the window is full-screen or maximized so that
  // leaving either returns to them. No position: centred.
  int width = 1280;
  int height = 720;
  std::optional<int> x;
  std::optional<int> y;
  bool maximized = false;
  bool fullscreen = false;
  bool operator==(const WindowPlacement&) const = default;
};

// Absent file: nullopt and an empty problem. A file that cannot be used: nullopt and the reason.
std::optional<WindowPlacement> read_window_placement(const std::string& path, std::string* problem);
// Through a temporary file and a rename, so an interrupted write leaves the previous file whole.
// Creates the folder when missing.
bool write_window_placement(const std::string& path, const WindowPlacement& placement,
                            std::string* error);

struct ScreenRect {
  int x = 0, y = 0, w = 0, h = 0;
};
// Whether enough of a window at that place lies on one of the displays to grab it by its top: a
// display unplugged since the last run must not leave the window out of reach.
bool reachable_on(const std::vector<ScreenRect>& displays, int x, int y, int width);
// The same against the displays SDL knows now (video started).
bool reachable_on_displays(int x, int y, int width);

// What the window is at one moment.
struct WindowSighting {
  int x = 0, y = 0, width = 0, height = 0;
  bool maximized = false;
  bool fullscreen = false;
  bool minimized = false;
};

// Remembers the window over a run: what the file says at the start, what the window does during
// it, and a write at the end only when the player changed something, so scripted and test runs
// leave the file alone.
class WindowMemory {
 public:
  // An empty path remembers nothing.
  explicit WindowMemory(std::string path);

  const std::optional<WindowPlacement>& remembered() const { return remembered_; }
  // The placement the window opens with: the remembered one, unless there is none or the command
  // line chose the size or full-screen for this run; then `asked`.
  WindowPlacement opening(const WindowPlacement& asked, bool command_line_chose);
  // Called after every frame with what the window is now; the first call sets what counts as
  // unchanged.
  void note(const WindowSighting& seen);
  void observe(SDL_Window* window);
  const std::optional<WindowPlacement>& current() const { return current_; }
  // Writes the placement when it differs from the first sighting; false only when a write failed.
  bool save();

 private:
  std::string path_;
  std::optional<WindowPlacement> remembered_;
  std::optional<WindowPlacement> first_;
  std::optional<WindowPlacement> current_;
};

}  // namespace desktop
