/*
 * Builds escaped text for requests, and checks addresses and log text byte by byte. form_encode
 * passes names and values through url_escape, so a "&" or "=" inside them cannot be taken for a
 * separator; is_web_address and printable stand alone.
 */
#include "platform/net/url.h"

#include <cctype>

namespace platform {

namespace {

bool unreserved(unsigned char c) {
  return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

// prefix must be lower case already, since only s is lowered.
bool starts_with_ci(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

std::string url_escape(std::string_view text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (unreserved(c)) {
      out += ch;
    } else {
      out += '%';
      // High four bits first: a space (0x20) becomes %20. c is unsigned, so the index stays within
      // 0 to 15.
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string form_encode(const FormFields& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    if (!out.empty()) out += '&';
    out += url_escape(name) + "=" + url_escape(value);
  }
  return out;
}

bool is_web_address(std::string_view url) {
  std::size_t host = 0;
  if (starts_with_ci(url, "https://"))
    host = 8;
  else if (starts_with_ci(url, "http://"))
    host = 7;
  else
    return false;
  for (const char ch : url)
    if (static_cast<unsigned char>(ch) <= 0x20 || ch == 0x7f) return false;
  return host < url.size() && url.find_first_of("/?#", host) != host;
}

std::string printable(std::string_view text, std::size_t cap) {
  std::string out(text.substr(0, cap));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  if (text.size() > cap) out += "...";
  return out;
}

}  // namespace platform
