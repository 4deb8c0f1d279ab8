#pragma once

// Plain diagnostic lines: to standard error, to a file when asked, and to captures in tests.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

void log_line(std::string_view line);
// The line head followed by tail, without making the joined text first.
void log_line(std::string_view head, std::string_view tail);

// A line the player must see even while standard error is muted (progress that is not being
// saved): it goes to every destination, standard error included.
void log_alert(std::string_view line);

// Extra destination; an empty path closes it. Returns false when the file cannot be opened.
bool log_to_file(const std::string& path);
// Standard error can be muted (the pilot prints JSON on standard output and keeps stderr quiet).
void log_to_stderr(bool on);

// Collects every line written while it lives (for tests).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  bool contains(std::string_view text) const;
  std::size_t count(std::string_view exact_line) const;
  void clear() { lines_.clear(); }

 private:
  friend void write_line(std::string_view head, std::string_view tail, bool to_stderr);
  // The line head followed by tail, without making the joined text first.
  void log_line(std::string_view head, std::string_view tail);
  std::vector<std::string> lines_;
};

}  // namespace engine
