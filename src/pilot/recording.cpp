/*
 * Writes a pilot recording as plain text and reads it back under strict checks. The header lines
 * come first in a fixed order, then one line for each frame with its pointer samples. Saving and
 * loading must agree on that order and on the number format. Loading stops at the first fault and
 * names its line, so a caller gets a whole recording or none.
 */
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "pilot/pilot.h"

namespace pilot {

namespace {

// Loading compares this word exactly, so changing it would make existing recordings unreadable.
constexpr const char* kMagic = "mosquito-recording";

// Nine significant digits are enough to bring back the same float, which a faithful replay depends
// on.
std::string number(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(v));
  return buffer;
}

bool read_float(std::istringstream& in, float& out) {
  std::string word;
  if (!(in >> word)) return false;
  errno = 0;
  char* end = nullptr;
  out = std::strtof(word.c_str(), &end);
  // The whole word must be used up, so "1.5x" fails, as do values out of range and "inf" or "nan",
  // which strtof itself accepts.
  return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

// "<label> N" with N in plain decimal digits and nothing after it, as the command line takes
// --seed.
bool read_header(const std::string& text, const std::string& label, std::uint64_t& out) {
  // At least one character has to follow the label and its space, so "hz " alone is refused.
  if (text.size() <= label.size() + 1 || text.compare(0, label.size(), label) != 0 ||
      text[label.size()] != ' ')
    return false;
  const char* begin = text.data() + label.size() + 1;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(begin, end, out);
  // from_chars takes no sign or leading space for an unsigned number and reports overflow.
  // Comparing ptr with end rejects anything left over, such as the space in "60 ".
  return ec == std::errc() && ptr == end;
}

}  // namespace

// Writes the current layout number whatever version the object was loaded with, because the lines
// below follow the current layout.
bool Recording::save(const std::string& path, std::string* error) const {
  std::ofstream out(path, std::ios::trunc);
  if (!out) {
    if (error) *error = path + ": cannot be written";
    return false;
  }
  out << kMagic << ' ' << kVersion << '\n'
      << "seed " << seed << '\n'
      << "hz " << hz << '\n'
      << "online " << (online ? 1 : 0) << '\n'
      << "frames " << frames.size() << '\n';
  for (const RecordedFrame& f : frames) {
    out << "f " << number(f.dt) << ' ' << number(f.screen.x) << ' ' << number(f.screen.y) << ' '
        << number(f.axis_scale) << ' ' << f.samples.size();
    for (const RecordedFrame::Sample& s : f.samples)
      out << ' ' << number(s.position.x) << ' ' << number(s.position.y) << ' ' << (s.down ? 1 : 0);
    out << '\n';
  }
  // Buffered data may fail only when it reaches the disk, so the stream is flushed before its
  // state is tested.
  out.flush();
  if (!out) {
    if (error) *error = path + ": cannot be written";
    return false;
  }
  return true;
}

std::optional<Recording> Recording::load(const std::string& path, std::string* error) {
  auto fail = [&](std::size_t line, const std::string& what) -> std::optional<Recording> {
    if (error) *error = path + ": line " + std::to_string(line) + ": " + what;
    return std::nullopt;
  };
  std::ifstream in(path);
  if (!in) {
    if (error) *error = path + ": cannot be read";
    return std::nullopt;
  }
  std::string text;
  // Raised by hand before each further header read, so a file that ends early is reported at the
  // line that was expected.
  std::size_t line_no = 1;
  Recording r;
  std::uint64_t version = 0;
  if (!std::getline(in, text) || !read_header(text, kMagic, version) || version == 0)
    return fail(line_no, "is not a recording of this game (\"" + std::string(kMagic) + " " +
                             std::to_string(kVersion) + "\" expected)");
  // Refused before anything else is read, since a later layout may arrange its lines differently.
  if (version > static_cast<std::uint64_t>(kVersion))
    return fail(line_no, "was recorded by a newer version of the game (layout " +
                             std::to_string(version) + ", this one reads up to " +
                             std::to_string(kVersion) + ")");
  r.version = static_cast<int>(version);

  ++line_no;
  if (!std::getline(in, text) || !read_header(text, "seed", r.seed))
    return fail(line_no,
                "needs \"seed N\" with N a whole number from 0 to " + std::to_string(UINT64_MAX));
  // The first layout kept neither: its runs were replayed at 60 Hz and offline.
  if (r.version >= 2) {
    std::uint64_t value = 0;
    ++line_no;
    if (!std::getline(in, text) || !read_header(text, "hz", value) ||
        value < static_cast<std::uint64_t>(engine::kLowestHz) ||
        value > static_cast<std::uint64_t>(engine::kHighestHz))
      return fail(line_no, "needs \"hz N\" with N from " + std::to_string(engine::kLowestHz) +
                               " to " + std::to_string(engine::kHighestHz));
    r.hz = static_cast<int>(value);
    ++line_no;
    if (!std::getline(in, text) || !read_header(text, "online", value) || value > 1)
      return fail(line_no, "needs \"online 0\" or \"online 1\"");
    r.online = value == 1;
  }
  ++line_no;
  std::uint64_t count = 0;
  if (!std::getline(in, text) || !read_header(text, "frames", count) || count > 100000000ull)
    return fail(line_no, "needs \"frames N\"");
  // The count is not yet proven, so at most 1048576 frames are reserved ahead; a longer recording
  // grows as it is read.
  r.frames.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count, 1u << 20)));
  // Reads to the end of the file, not to the count, so surplus frames are noticed below. An empty
  // line fails the tag check.
  while (std::getline(in, text)) {
    ++line_no;
    std::istringstream words(text);
    std::string tag;
    words >> tag;
    if (tag != "f") return fail(line_no, "a frame line begins with \"f\"");
    RecordedFrame f;
    std::size_t samples = 0;
    if (!read_float(words, f.dt) || f.dt < 0.0f || f.dt > 1.0f)
      return fail(line_no, "frame length must be 0 to 1 s");
    if (!read_float(words, f.screen.x) || !read_float(words, f.screen.y) || f.screen.x <= 0.0f ||
        f.screen.y <= 0.0f)
      return fail(line_no, "screen size must be two numbers above 0");
    if (!read_float(words, f.axis_scale) || f.axis_scale < 0.0f)
      return fail(line_no, "axis scale must be a number of 0 or more");
    // The sample count tells the loop how many triples to read, and its limit bounds what one line
    // can add.
    if (!(words >> samples) || samples > 1000)
      return fail(line_no, "needs the number of pointer samples (at most 1000)");
    for (std::size_t i = 0; i < samples; ++i) {
      RecordedFrame::Sample s;
      int down = 0;
      if (!read_float(words, s.position.x) || !read_float(words, s.position.y) ||
          !(words >> down) || (down != 0 && down != 1))
        return fail(line_no, "pointer sample " + std::to_string(i + 1) + " must be x y and 0 or 1");
      s.down = down == 1;
      f.samples.push_back(s);
    }
    std::string extra;
    if (words >> extra) return fail(line_no, "has more than its samples: \"" + extra + "\"");
    r.frames.push_back(std::move(f));
  }
  // Catches a file cut off between lines: a header of 1000 with 998 frame lines is refused, though
  // each line was valid.
  if (r.frames.size() != count)
    return fail(line_no, "holds " + std::to_string(r.frames.size()) + " frames, the header says " +
                             std::to_string(count));
  return r;
}

}  // namespace pilot
