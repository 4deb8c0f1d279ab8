/*
 * Cuts a query string into name=value pairs at each '&' and sets the matching fields of
 * PageOptions, starting from that struct's defaults. Numeric values go through number, which
 * accepts a value only if the whole text is one number in range. A pair that cannot be used costs
 * only itself, and parsing goes on with the next; when a name repeats, its last usable value wins.
 * Names and values are compared as they stand, without percent-decoding.
 */
#include "web/app/page_options.h"

#include <charconv>

namespace web {

namespace {

template <class T>
std::optional<T> number(const std::string& text, T low, T high) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Requiring end to be the text's end rejects "12x"; empty text, a leading space or '+', and
  // overflow fail as well.
  if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
    return std::nullopt;
  return value;
}

}  // namespace

PageOptions parse_page_options(const std::string& query, bool automated,
                               std::vector<std::string>* problems) {
  PageOptions options;
  std::size_t at = !query.empty() && query[0] == '?' ? 1 : 0;
  while (at < query.size()) {
    std::size_t end = query.find('&', at);
    if (end == std::string::npos) end = query.size();
    const std::string pair = query.substr(at, end - at);
    at = end + 1;
    if (pair.empty()) continue;
    const std::size_t eq = pair.find('=');
    // Without '=', eq is npos and substr takes the whole pair as the name; "a=b=c" splits into "a"
    // and "b=c".
    const std::string name = pair.substr(0, eq);
    const std::string value = eq == std::string::npos ? "" : pair.substr(eq + 1);
    bool used = true;
    if (!automated && (name == "speed" || name == "stepped")) {
      if (problems) problems->push_back("page option " + name + " is for automated tests; ignored");
      continue;
    }
    if (name == "seed") {
      if (auto v = number<std::uint64_t>(value, 0, UINT64_MAX))
        options.seed = *v;
      else
        used = false;
    } else if (name == "autoplay") {
      if (auto v = number<int>(value, 1, 1000))
        options.autoplay = *v;
      else
        used = false;
    } else if (name == "speed") {
      if (auto v = number<int>(value, 1, 16))
        options.speed = *v;
      else
        used = false;
    } else if (name == "online") {
      if (value == "1" || value == "0")
        options.online = value == "1";
      else
        used = false;
    } else if (name == "stepped") {
      if (value == "1" || value == "0")
        options.stepped = value == "1";
      else
        used = false;
    } else {
      if (problems) problems->push_back("unknown page option '" + name + "' ignored");
      continue;
    }
    if (!used && problems)
      problems->push_back("page option " + name + "=" + value + " cannot be used; ignored");
  }
  return options;
}

}  // namespace web
