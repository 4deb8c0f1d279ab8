/*
 * Walks a JPEG from marker to marker and returns the first reason to refuse it. Walk::run passes a
 * segment to the method that stores its part: frame the size and components, tables the Huffman
 * codes, restart_interval the spacing. scan then uses that state, so the frame and tables must
 * come before the scans that need them. It pulls codes through Bits and decode, throws the
 * coefficient values away and hands back the position of the next marker. At the end-of-image
 * marker finish checks that the components were covered.
 */
#include "platform/pictures/jpeg_scans.h"

#include <algorithm>
#include <array>
#include <vector>

namespace platform {

namespace {

constexpr const char* kCut = "the picture file is cut short";
constexpr const char* kDamaged = "the picture's data is damaged";
constexpr const char* kShort = "the picture holds less data than its size needs";

// A Huffman table as canonical codes: for each code length, the first and last code and where
// its symbols start.
struct Huffman {
  bool defined = false;
  std::array<int, 17> first{};
  std::array<int, 17> last{};  // -1: no code of that length
  std::array<int, 17> index{};
  std::vector<std::uint8_t> symbols;
};

struct Component {
  int id = 0;
  int h = 1;
  int v = 1;
  bool scanned = false;  // its DC coefficients are in a scan
};

// The entropy-coded bytes of one scan, a bit at a time: stuffed zero bytes dropped, restart
// markers met only where asked for. Bits asked for past the scan's end are counted as missing.
class Bits {
 public:
  // b is the whole file, not a segment, because scan data carries no length; at is its first byte.
  Bits(std::span<const std::uint8_t> b, std::size_t at) : b_(b), at_(at) {}

  int bit() {
    if (left_ == 0 && !fill()) {
      // Zero stands in for the missing bit, so a caller may finish its step before it asks
      // missing().
      ++missing_;
      return 0;
    }
    --left_;
    return (byte_ >> left_) & 1;
  }
  int bits(int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) v = v << 1 | bit();
    return v;
  }
  bool missing() const { return missing_ > 0; }
  // Why bits are missing: the file ends, or a marker ends the data early.
  const char* why_missing() const { return cut_ ? kCut : kShort; }
  // Drops the bits left in the byte and reads a restart marker; false when none is there.
  bool restart() {
    left_ = 0;
    // Any of the eight restart markers is accepted; their numbering is not checked.
    if (at_ + 1 < b_.size() && b_[at_] == 0xff && b_[at_ + 1] >= 0xd0 && b_[at_ + 1] <= 0xd7) {
      at_ += 2;
      return true;
    }
    return false;
  }
  // Moves past the rest of the scan's data; the position of the marker that ends it, or none
  // when the file ends first.
  std::optional<std::size_t> end_of_scan() {
    // FF 00 is a stuffed data byte, FF FF fill, and D0 to D7 restart markers; none of them ends
    // the scan.
    for (; at_ + 1 < b_.size(); ++at_)
      if (b_[at_] == 0xff && b_[at_ + 1] != 0 && b_[at_ + 1] != 0xff &&
          !(b_[at_ + 1] >= 0xd0 && b_[at_ + 1] <= 0xd7))
        return at_;
    return std::nullopt;
  }

 private:
  bool fill() {
    // A lone FF at the end of the file could be data or a marker, so it counts as cut.
    if (at_ >= b_.size() || (b_[at_] == 0xff && at_ + 1 >= b_.size())) {
      cut_ = true;
      return false;
    }
    if (b_[at_] == 0xff) {
      // at_ stays on the marker, where restart() and end_of_scan() look for it, and later fills
      // fail in the same way.
      if (b_[at_ + 1] != 0) return false;  // a marker: the data ends
      byte_ = 0xff;
      at_ += 2;
    } else {
      byte_ = b_[at_++];
    }
    left_ = 8;
    return true;
  }

  std::span<const std::uint8_t> b_;
  std::size_t at_;
  int byte_ = 0;
  int left_ = 0;
  int missing_ = 0;
  bool cut_ = false;
};

// The symbol of the next code; -1 for a code the table does not hold.
int decode(Bits& in, const Huffman& t) {
  int code = 0;
  for (int length = 1; length <= 16; ++length) {
    code = code << 1 | in.bit();
    // Codes of one length are consecutive, so the distance from first gives the symbol: with first
    // 4 and index 2, code 5 is symbols[3].
    if (t.last[length] >= 0 && code <= t.last[length] && code >= t.first[length])
      return t.symbols[static_cast<std::size_t>(t.index[length] + code - t.first[length])];
    if (in.missing()) return -1;
  }
  return -1;
}

class Walk {
 public:
  explicit Walk(std::span<const std::uint8_t> b) : b_(b) {}

  std::optional<std::string> run() {
    if (b_.size() < 4 || b_[0] != 0xff || b_[1] != 0xd8) return "not a JPEG picture";
    std::size_t at = 2;
    for (;;) {
      if (at + 2 > b_.size()) return kCut;
      if (b_[at] != 0xff) return kDamaged;
      const std::uint8_t marker = b_[at + 1];
      if (marker == 0xff) {
        ++at;
        continue;
      }
      if (marker == 0xd9) return finish();
      if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
        at += 2;
        continue;
      }
      if (marker == 0xd8 || marker == 0x00) return kDamaged;
      if (at + 4 > b_.size()) return kCut;
      const std::size_t length = static_cast<std::size_t>(b_[at + 2]) << 8 | b_[at + 3];
      if (length < 2) return kDamaged;
      // length includes its own two bytes. at + 4 is known to fit by now, so the subtraction
      // cannot wrap.
      if (length > b_.size() - at - 2) return kCut;
      const std::span<const std::uint8_t> segment = b_.subspan(at + 4, length - 2);
      const std::size_t next = at + 2 + length;
      std::optional<std::string> problem;
      if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc)
        problem = frame(marker, segment);
      else if (marker == 0xc4)
        problem = tables(segment);
      else if (marker == 0xdd)
        problem = restart_interval(segment);
      if (problem) return problem;
      if (marker != 0xda) {
        at = next;
        continue;
      }
      if (++scans_ > kMaxJpegScans)
        return "the picture has more than " + std::to_string(kMaxJpegScans) + " scans";
      const auto end = scan(segment, next);
      if (!end) return scan_problem_;
      at = *end;
    }
  }

 private:
  std::optional<std::string> frame(std::uint8_t marker, std::span<const std::uint8_t> s) {
    if (marker != 0xc0 && marker != 0xc1 && marker != 0xc2)
      return "the picture is a kind of JPEG (arithmetic, lossless or hierarchical) that is not "
             "drawn";
    // A second frame would add its components to the first one's.
    if (framed_) return kDamaged;
    framed_ = true;
    progressive_ = marker == 0xc2;
    if (s.size() < 6) return kDamaged;
    if (s[0] != 8) return "the picture has more than 8 bits a sample";
    height_ = s[1] << 8 | s[2];
    width_ = s[3] << 8 | s[4];
    const int count = s[5];
    if (count == 4) return "the picture is a CMYK JPEG, which is not drawn";
    if (count != 1 && count != 3) return "the picture has neither 1 nor 3 colour components";
    if (s.size() < 6 + 3 * static_cast<std::size_t>(count) || width_ == 0 || height_ == 0)
      return kDamaged;
    for (int i = 0; i < count; ++i) {
      Component c;
      c.id = s[6 + 3 * i];
      c.h = s[7 + 3 * i] >> 4;
      c.v = s[7 + 3 * i] & 15;
      if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4) return kDamaged;
      // The largest factors set the size of an MCU: 2 by 2 means 16 by 16 pixels.
      max_h_ = std::max(max_h_, c.h);
      max_v_ = std::max(max_v_, c.v);
      components_.push_back(c);
    }
    return std::nullopt;
  }

  // One segment may hold several tables, each 17 bytes (slot and 16 counts) plus its symbols. A
  // later table replaces the one in its slot, for the scans after it.
  std::optional<std::string> tables(std::span<const std::uint8_t> s) {
    std::size_t at = 0;
    while (at < s.size()) {
      if (at + 17 > s.size()) return kDamaged;
      const int kind = s[at] >> 4;
      const int slot = s[at] & 15;
      if (kind > 1 || slot > 3) return kDamaged;
      Huffman t;
      t.defined = true;
      int code = 0;
      int total = 0;
      for (int length = 1; length <= 16; ++length) {
        const int n = s[at + static_cast<std::size_t>(length)];
        // A length has room for 1 << length codes, so three codes of length 1 are refused.
        if (n > 0 && code + n > (1 << length)) return kDamaged;
        t.first[static_cast<std::size_t>(length)] = code;
        t.last[static_cast<std::size_t>(length)] = n ? code + n - 1 : -1;
        t.index[static_cast<std::size_t>(length)] = total;
        // The next length goes on from here with a zero bit added: after two codes of length 2 (00
        // and 01), length 3 starts at 2 << 1 = 4, binary 100.
        code = (code + n) << 1;
        total += n;
      }
      if (at + 17 + static_cast<std::size_t>(total) > s.size()) return kDamaged;
      t.symbols.assign(s.begin() + static_cast<std::ptrdiff_t>(at + 17),
                       s.begin() + static_cast<std::ptrdiff_t>(at + 17 + total));
      huffman_[kind][slot] = std::move(t);
      at += 17 + static_cast<std::size_t>(total);
    }
    return std::nullopt;
  }

  std::optional<std::string> restart_interval(std::span<const std::uint8_t> s) {
    if (s.size() < 2) return kDamaged;
    // Units between restart markers; zero means none are expected.
    restart_ = s[0] << 8 | s[1];
    return std::nullopt;
  }

  // Blocks a component needs along one side when scanned alone, rounded up twice: first to its own
  // samples, then to blocks of 8. For 100 pixels, sampling 1 and most 2 that is 50 samples and 7
  // blocks.
  static int blocks_across(int pixels, int sampling, int most) {
    return ((pixels * sampling + most - 1) / most + 7) / 8;
  }

  // Reads the scan whose header is `s` and whose data starts at `data`; the marker after it, or
  // none with the reason in scan_problem_.
  std::optional<std::size_t> scan(std::span<const std::uint8_t> s, std::size_t data) {
    const auto fail = [this](const char* why) -> std::optional<std::size_t> {
      scan_problem_ = why;
      return std::nullopt;
    };
    if (!framed_ || s.empty()) return fail(kDamaged);
    const std::size_t count = s[0];
    if (count < 1 || count > 4 || s.size() < 1 + 2 * count + 3) return fail(kDamaged);
    struct Part {
      Component* c;
      const Huffman* dc;
      const Huffman* ac;
    };
    std::vector<Part> parts;
    for (std::size_t i = 0; i < count; ++i) {
      const auto c = std::find_if(components_.begin(), components_.end(),
                                  [&](const Component& k) { return k.id == s[1 + 2 * i]; });
      if (c == components_.end()) return fail(kDamaged);
      const int dc = s[2 + 2 * i] >> 4;
      const int ac = s[2 + 2 * i] & 15;
      if (dc > 3 || ac > 3) return fail(kDamaged);
      // components_ is not resized and no table is replaced during a scan, so these pointers hold.
      parts.push_back({&*c, &huffman_[0][dc], &huffman_[1][ac]});
    }
    const int first = s[1 + 2 * count];
    const int last = s[2 + 2 * count];
    const int high = s[3 + 2 * count] >> 4;
    Bits in(b_, data);
    const auto to_end = [&]() -> std::optional<std::size_t> {
      const auto end = in.end_of_scan();
      if (!end) return fail(kCut);
      return end;
    };
    const bool dc_scan = !progressive_ || first == 0;
    // A progressive scan holds either DC alone (0 to 0) or a band of AC for one component, such as
    // 1 to 5.
    if (progressive_ &&
        ((first == 0 && last != 0) || (first > 0 && (count != 1 || last < first)) || last > 63))
      return fail(kDamaged);
    if (!progressive_ && (first != 0 || last != 63)) return fail(kDamaged);
    // A refinement of AC coefficients depends on every earlier one; its data is not walked.
    if (progressive_ && first > 0 && high != 0) return to_end();

    // The scan's units: one block of its single component, or one MCU of all of them.
    long units = 0;
    int blocks_per_unit = 0;
    if (count == 1) {
      const Component& c = *parts[0].c;
      units = static_cast<long>(blocks_across(width_, c.h, max_h_)) *
              blocks_across(height_, c.v, max_v_);
      blocks_per_unit = 1;
    } else {
      // Interleaved scans pad to whole MCUs: 100 pixels at max_h_ 2 take (100 + 15) / 16 = 7
      // across.
      units = static_cast<long>((width_ + 8 * max_h_ - 1) / (8 * max_h_)) *
              ((height_ + 8 * max_v_ - 1) / (8 * max_v_));
    }
    std::vector<const Part*> blocks;
    for (const Part& p : parts)
      for (int n = 0; n < (count == 1 ? blocks_per_unit : p.c->h * p.c->v); ++n)
        blocks.push_back(&p);
    // Only the tables this scan will read must exist; a progressive DC refinement reads plain bits
    // and needs none.
    for (const Part* p : blocks)
      if ((dc_scan && high == 0 && !p->dc->defined) || (!dc_scan && !p->ac->defined) ||
          (!progressive_ && !p->ac->defined))
        return fail(kDamaged);

    long eob_run = 0;
    for (long unit = 0; unit < units; ++unit) {
      // No marker precedes the first unit. An end-of-band run does not carry over a restart.
      if (restart_ > 0 && unit > 0 && unit % restart_ == 0) {
        if (!in.restart()) return fail(kShort);
        eob_run = 0;
      }
      for (const Part* p : blocks) {
        if (dc_scan) {
          if (high != 0) {
            in.bit();
          } else {
            // The code gives how many bits of DC difference follow; 8-bit samples need at most 11.
            const int size = decode(in, *p->dc);
            if (size < 0 || size > 11) return fail(in.missing() ? in.why_missing() : kDamaged);
            in.bits(size);
          }
          if (!progressive_ && !ac_block(in, *p->ac))
            return fail(in.missing() ? in.why_missing() : kDamaged);
        } else if (eob_run > 0) {
          // This block lies in a run of ended bands and has no bits of its own.
          --eob_run;
        } else {
          for (int k = first; k <= last;) {
            const int rs = decode(in, *p->ac);
            if (rs < 0) return fail(in.missing() ? in.why_missing() : kDamaged);
            const int run = rs >> 4;
            const int size = rs & 15;
            if (size == 0) {
              if (run < 15) {
                // The run counts the blocks after this one: run 3 with extra bits 5 gives 8 - 1 +
                // 5 = 12.
                eob_run = (1L << run) - 1 + in.bits(run);
                break;
              }
              k += 16;
            } else {
              k += run;
              in.bits(size);
              ++k;
            }
          }
        }
        // Missing bits read as zero and can form valid codes, so this check after a block is what
        // stops a cut scan.
        if (in.missing()) return fail(in.why_missing());
      }
    }
    // AC scans leave scanned alone: a component counts as present through its DC.
    if (dc_scan)
      for (const Part& p : parts) p.c->scanned = true;
    return to_end();
  }

  // The AC codes of one block of a sequential scan, up to its end of block.
  static bool ac_block(Bits& in, const Huffman& ac) {
    for (int k = 1; k < 64;) {
      const int rs = decode(in, ac);
      if (rs < 0) return false;
      const int run = rs >> 4;
      const int size = rs & 15;
      if (size == 0) {
        if (run != 15) return true;
        k += 16;
      } else {
        k += run + 1;
        in.bits(size);
      }
    }
    return true;
  }

  // Reached at the end-of-image marker; a colour file whose scans cover one component of three is
  // refused here.
  std::optional<std::string> finish() {
    if (!framed_ || scans_ == 0) return kShort;
    for (const Component& c : components_)
      if (!c.scanned) return kShort;
    return std::nullopt;
  }

  std::span<const std::uint8_t> b_;
  bool framed_ = false;
  bool progressive_ = false;
  int width_ = 0;
  int height_ = 0;
  int max_h_ = 1;
  int max_v_ = 1;
  int restart_ = 0;
  int scans_ = 0;
  std::vector<Component> components_;
  // First index 0 for DC and 1 for AC, second the slot 0 to 3.
  Huffman huffman_[2][4];
  std::string scan_problem_;
};

}  // namespace

std::optional<std::string> jpeg_refusal(std::span<const std::uint8_t> bytes) {
  return Walk(bytes).run();
}

}  // namespace platform
