/*
 * Decodes Base64 four characters at a time: each group gathers 24 bits, six per character, and
 * gives three bytes, or fewer in the last group when it is padded.
 */
#include "platform/text/base64.h"

namespace platform {

namespace {

int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=')
    padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    const std::size_t pads = last ? padding : 0;
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      int v = 0;
      // Padding counts as zero bits. An "=" anywhere else reaches sextet, which refuses it.
      if (k >= 4 - pads) {
        v = 0;
      } else {
        v = sextet(text[i + k]);
        if (v < 0) return std::nullopt;
      }
      group = group << 6 | static_cast<std::uint32_t>(v);
    }
    // The bits that padding drops must be zero, so each text has one decoding only.
    if (pads == 1 && (group & 0xff) != 0) return std::nullopt;
    // Two pads leave one byte, so the low 16 bits must be clear: "TQ==" gives 0x4D, while "TR=="
    // leaves 0x1000 there and is refused.
    if (pads == 2 && (group & 0xffff) != 0) return std::nullopt;
    out.push_back(static_cast<std::uint8_t>(group >> 16));
    if (pads < 2) out.push_back(static_cast<std::uint8_t>(group >> 8 & 0xff));
    if (pads < 1) out.push_back(static_cast<std::uint8_t>(group & 0xff));
  }
  return out;
}

}  // namespace platform
