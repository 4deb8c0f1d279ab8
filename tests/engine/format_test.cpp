/*
 * Checks that format_float turns a float into short plain text that still identifies the same
 * value. A table fixes the exact text for chosen values, including where exponent form begins, and
 * a sweep reads the text back over the range written without an exponent.
 */
#include "engine/base/format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

struct FormatCase {
  float value;
  const char* text;
};

class FormatFloat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatFloat, PrintsTheShortestEverydayText) {
  EXPECT_EQ(engine::format_float(GetParam().value), GetParam().text);
}

// Plain digits are used from 0.00001 up to below 1e15; the 1e15 and 1e-6 rows show exponents just
// outside that. One third needs eight digits to be told apart from its neighbouring floats.
INSTANTIATE_TEST_SUITE_P(Values, FormatFloat,
                         ::testing::ValuesIn(std::vector<FormatCase>{
                             {4.0f, "4"},
                             {4.05f, "4.05"},
                             {0.1f, "0.1"},
                             {-2.5f, "-2.5"},
                             {0.0f, "0"},
                             {-0.0f, "0"},  // a label never shows "-0"
                             {515.0f, "515"},
                             {0.25f, "0.25"},
                             {1.0f / 3.0f, "0.33333334"},
                             {0.00001f, "0.00001"},
                             {123456789.0f, "123456792"},  // same length as "123456790", and exact,
                             {1e14f, "100000000376832"},
                             {1e15f, "1e+15"},
                             {1e-6f, "1e-06"},
                             {std::numeric_limits<float>::infinity(), "inf"},
                             {-std::numeric_limits<float>::infinity(), "-inf"},
                         }));

TEST(FormatFloatNan, PrintsNan) { EXPECT_EQ(engine::format_float(std::nanf("")), "nan"); }

TEST(FormatFloatRoundTrip, EveryTextReadsBackAsTheSameFloat) {
  // Multiplying by 1.37 spreads about 147 magnitudes evenly over 20 powers of ten and gives varied
  // digits.
  for (float v = 1e-5f; v < 1e15f; v *= 1.37f) {
    for (float sign : {1.0f, -1.0f}) {
      const float x = v * sign;
      const std::string text = engine::format_float(x);
      EXPECT_EQ(text.find('e'), std::string::npos) << text;
      float back = 0.0f;
      // A failed parse leaves back at 0, which never equals x here, so it is caught by the exact
      // comparison below.
      std::from_chars(text.data(), text.data() + text.size(), back);
      EXPECT_EQ(back, x) << text;
    }
  }
}

}  // namespace
