#pragma once

// What the page's address asks of a run, from its query string:
//   ?seed=N       seeds the game's random draws
//   ?autoplay=N   the built-in pilot plays N tries, one JSON line each on the console
//   ?speed=N      game frames per drawn frame (1 to 16), for a pilot that should not take long
//   ?online=0|1   act as if the internet is (not) reachable
//   ?stepped=1    for tests: after the first frame the game runs only the frames the page's
//                 script asks for (mosquito_step), each 1/60 s, whatever the machine's speed
// A value that cannot be used is logged and left at its default; the game runs anyway. speed and
// stepped are for tests: a page no automation drives (navigator.webdriver) ignores them, so a
// shared link cannot freeze or race the game.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace web {

struct PageOptions {
  std::optional<std::uint64_t> seed;
  int autoplay = 0;
  int speed = 1;
  std::optional<bool> online;
  bool stepped = false;
};

// automated: a browser driven by tests reads the page. problems gets one line per unusable,
// unknown or (unautomated) test-only parameter.
PageOptions parse_page_options(const std::string& query, bool automated,
                               std::vector<std::string>* problems);

}  // namespace web
