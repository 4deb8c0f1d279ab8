#pragma once

// The screens the layout is held to: desktop windows at density 1; phones and a tablet as their
// browsers report them, with the insets their notches and home bars take in landscape.

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/base/math.h"
#include "engine/scene/world.h"

namespace layout_test {

struct ScreenSize {
  const char* name;
  engine::Vec2 css;
  float density;                  // device pixels per CSS px
  engine::ScreenInsets safe_css;  // what a notch, a rounded corner or a home bar covers
};

inline const ScreenSize kSizes[] = {
    {"1280x720 window", {1280, 720}, 1.0f, {}},
    {"1920x1080 window", {1920, 1080}, 1.0f, {}},
    {"844x390 phone", {844, 390}, 3.0f, {47, 0, 47, 21}},
    {"740x360 phone", {740, 360}, 4.0f, {}},
    {"932x430 phone at density 3", {932, 430}, 3.0f, {59, 0, 59, 21}},
    {"2400x1080 window", {2400, 1080}, 1.0f, {}},
    {"1024x768 tablet", {1024, 768}, 2.0f, {0, 0, 0, 20}},
};

inline void PrintTo(const ScreenSize& s, std::ostream* out) { *out << s.name; }

// The world shows the screen as a browser of that size would.
inline void show_on(engine::World& world, const ScreenSize& s) {
  world.set_screen_size(s.css * s.density);
  world.set_pixel_density(s.density);
  world.set_safe_area({s.safe_css.left * s.density, s.safe_css.top * s.density,
                       s.safe_css.right * s.density, s.safe_css.bottom * s.density});
}

// A gtest parameter name for the size.
inline std::string test_name(const ScreenSize& s) {
  std::string n = s.name;
  std::replace_if(
      n.begin(), n.end(), [](char c) { return !std::isalnum(c); }, '_');
  return n;
}

}  // namespace layout_test
