// The outside-input readers at their limits: nesting depth on both sides of the bound, every
// address member of the settings against addresses that are not the web's, and picture headers
// laid out in the orders real encoders use; the settings file at its size cap.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/pictures/image_decoder.h"
#include "platform/services/settings.h"
#include "platform/text/json_text.h"

namespace {

std::string nested_arrays(int levels, const std::string& inside) {
  return std::string(static_cast<std::size_t>(levels), '[') + inside +
         std::string(static_cast<std::size_t>(levels), ']');
}

std::string nested_objects(int levels, const std::string& inside) {
  std::string text;
  for (int i = 0; i < levels; ++i) text += R"({"a":)";
  text += inside.empty() ? "{}" : inside;
  for (int i = 0; i < levels; ++i) text += '}';
  return text;
}

TEST(JsonDepth, TheLastAllowedLevelParsesAndTheNextIsRefusedWhateverItHolds) {
  constexpr int kMax = platform::kMaxJsonDepth;
  struct Case {
    const char* what;
    std::string text;
    bool parses;
  };
  // nested_objects wraps its inside in one more object when the inside is empty.
  const Case cases[] = {
      {"empty arrays at the limit", nested_arrays(kMax, ""), true},
      {"empty arrays past it", nested_arrays(kMax + 1, ""), false},
      {"a number at the limit", nested_arrays(kMax, "1"), true},
      {"a number past it", nested_arrays(kMax + 1, "1"), false},
      {"objects at the limit", nested_objects(kMax - 1, ""), true},
      {"objects past it", nested_objects(kMax, ""), false},
      {"a string in objects at the limit", nested_objects(kMax, R"("x")"), true},
      {"a string in objects past it", nested_objects(kMax + 1, R"("x")"), false},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(platform::parse_json(c.text, &error).has_value(), c.parses)
        << c.what << ": " << error;
    if (!c.parses) {
      EXPECT_NE(error.find("deeper than " + std::to_string(kMax)), std::string::npos) << c.what;
    }
  }
}

TEST(SettingsFile, EveryAddressMemberTakesOnlyWebAddresses) {
  const char* const kAddressMembers[] = {"remote_config_url", "ad_id_server", "promo_list_url",
                                         "promo_detail_url", "store_base"};
  const char* const kBad[] = {
      "file:///etc",  "javascript:alert(1)", "http://",   "https://",    "https:///store",
      "http://?id=",  "ftp://h/x",           "//h/x",     "h/x",         "data:text/html,x",
      "http://h/a b", "https://h/\x01",      "http:/h/x", " http://h/x", "httpx://h/x",
  };
  for (const char* member : kAddressMembers) {
    for (const char* bad : kBad) {
      const std::string text =
          std::string(R"({")") + member + R"(":)" + nlohmann::json(bad).dump() + "}";
      const auto r = platform::parse_settings(text);
      EXPECT_FALSE(r.settings) << text;
      EXPECT_NE(r.error.find(member), std::string::npos) << text << ": " << r.error;
    }
    for (const char* good : {"https://h", "HTTP://H:8080/x?id=", "http://127.0.0.1:1/a", ""}) {
      const std::string text = std::string(R"({")") + member + R"(":")" + good + R"("})";
      const auto r = platform::parse_settings(text);
      EXPECT_TRUE(r.settings) << text << ": " << r.error;
    }
  }
}

// SOI, one segment of the given marker (a Huffman table's shape: a class byte, sixteen counts and
// one symbol), then a frame header of the given marker for 600 x 300 pixels.
std::vector<std::uint8_t> jpeg_with_segment_first(std::uint8_t segment, std::uint8_t frame) {
  std::vector<std::uint8_t> b = {0xff, 0xd8, 0xff, segment, 0x00, 0x14, 0x00};
  for (int i = 0; i < 16; ++i) b.push_back(i == 0 ? 1 : 0);
  b.push_back(0x00);
  const std::uint8_t sof[] = {0xff, frame, 0x00, 0x11, 0x08, 0x01, 0x2c, 0x02, 0x58, 0x03,
                              0x01, 0x22,  0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01};
  b.insert(b.end(), std::begin(sof), std::end(sof));
  return b;
}

TEST(JpegHeader, TablesAndOtherSegmentsBeforeTheFrameAreSteppedOverForEveryFrameKind) {
  // Every start-of-frame marker (baseline, extended, progressive, lossless, their arithmetic and
  // differential kinds), and every segment that may come before one, the three markers of the
  // frame range that are no frame among them.
  const std::uint8_t kFrames[] = {0xc0, 0xc1, 0xc2, 0xc3, 0xc5, 0xc6, 0xc7,
                                  0xc9, 0xca, 0xcb, 0xcd, 0xce, 0xcf};
  const std::uint8_t kBefore[] = {0xc4, 0xc8, 0xcc, 0xdb, 0xdd, 0xe0, 0xe1, 0xee, 0xfe};
  for (const std::uint8_t frame : kFrames) {
    for (const std::uint8_t before : kBefore) {
      const auto bytes = jpeg_with_segment_first(before, frame);
      const auto header = platform::read_image_header(bytes);
      SCOPED_TRACE(testing::Message()
                   << std::hex << "segment " << int{before} << ", frame " << int{frame});
      ASSERT_TRUE(header);
      EXPECT_EQ(header->format, platform::ImageHeader::Format::Jpeg);
      EXPECT_EQ(header->width, 600);
      EXPECT_EQ(header->height, 300);
    }
  }
}

// A settings file of exactly the cap loads (its closing brace is its last byte, so a short read
// breaks it) and one byte more is refused.
TEST(SettingsFile, AFileOfExactlyTheCapLoadsAndOneByteMoreIsRefused) {
  constexpr std::size_t kCap = std::size_t{1} << 20;
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("mosquito-settings-cap-" + std::to_string(::getpid()) + ".json"))
                               .string();
  const std::string head = R"({"package_id":"a.b")";
  for (const std::size_t size : {kCap, kCap + 1}) {
    SCOPED_TRACE(size);
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << head << std::string(size - head.size() - 1, ' ') << '}';
    }
    ASSERT_EQ(std::filesystem::file_size(path), size);
    const auto r = platform::load_settings_file(path);
    if (size == kCap) {
      ASSERT_TRUE(r.settings) << r.error;
      EXPECT_EQ(r.settings->package_id, "a.b");
    } else {
      EXPECT_FALSE(r.settings);
      EXPECT_NE(r.error.find("larger than 1 MiB"), std::string::npos) << r.error;
    }
  }
  std::filesystem::remove(path);
}

}  // namespace
