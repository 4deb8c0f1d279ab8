#include "engine/base/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {

// Lines may come from library callbacks off the main thread, so the sinks share one lock.
struct Sinks {
  std::mutex mutex;
  bool to_stderr = true;
  std::FILE* file = nullptr;
  std::vector<LogCapture*> captures;
};

Sinks& sinks() {
  static Sinks s;
  return s;
}

}  // namespace

// Every destination gets the line; standard error when it is not muted or the line insists.
void write_line(std::string_view head, std::string_view tail, bool to_stderr);

void log_line(std::string_view line) { log_line(line, {}); }

void log_line(std::string_view head, std::string_view tail) { write_line(head, tail, false); }

void log_alert(std::string_view line) { write_line(line, {}, true); }

void write_line(std::string_view head, std::string_view tail, bool to_stderr) {
  Sinks& s = sinks();
  // One write per line; the buffer keeps its memory, so a line in a frame does not allocate.
  thread_local std::string text;
  text.assign(head);
  text.append(tail);
  text += '\n';
  const std::string_view line(text.data(), text.size() - 1);
  const std::lock_guard lock(s.mutex);
  if (s.to_stderr || to_stderr) std::fwrite(text.data(), 1, text.size(), stderr);
  if (s.file) {
    std::fwrite(text.data(), 1, text.size(), s.file);
    std::fflush(s.file);
  }
  for (LogCapture* capture : s.captures) capture->lines_.emplace_back(line);
}

bool log_to_file(const std::string& path) {
  Sinks& s = sinks();
  std::FILE* opened = nullptr;
  if (!path.empty()) {
    opened = std::fopen(path.c_str(), "a");
    if (!opened) return false;
  }
  const std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = opened;
  return true;
}

void log_to_stderr(bool on) {
  Sinks& s = sinks();
  const std::lock_guard lock(s.mutex);
  s.to_stderr = on;
}

LogCapture::LogCapture() {
  Sinks& s = sinks();
  const std::lock_guard lock(s.mutex);
  s.captures.push_back(this);
}

LogCapture::~LogCapture() {
  Sinks& s = sinks();
  const std::lock_guard lock(s.mutex);
  std::erase(s.captures, this);
}

bool LogCapture::contains(std::string_view text) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

std::size_t LogCapture::count(std::string_view exact_line) const {
  return static_cast<std::size_t>(std::count(lines_.begin(), lines_.end(), exact_line));
}

}  // namespace engine
