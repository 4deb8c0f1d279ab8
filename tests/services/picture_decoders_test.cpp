// The two picture decoders (SDL2_image on the desktop, stb_image in the browser) draw the same
// files alike, and refuse alike what one of them would draw wrong or spend minutes on: CMYK
// JPEGs, JPEGs holding less data than their size needs, scan bombs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "picture_files.h"
#include "platform/desktop/sdl_image_decoder.h"
#include "platform/pictures/image_decoder.h"
#include "platform/pictures/jpeg_scans.h"
#include "platform/web/stb_image_decoder.h"

namespace {

using picture_files::Bytes;

// A colour gradient, `components` bytes a pixel.
Bytes gradient(int w, int h, int components) {
  Bytes px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < components; ++k)
        px.push_back(static_cast<std::uint8_t>(k == 0 ? x * 255 / w : k == 1 ? y * 255 / h : 96));
  return px;
}

// The file with its start-of-frame saying it is width x height.
Bytes with_frame_size(Bytes file, int width, int height) {
  for (std::size_t i = 2; i + 9 < file.size(); i += 2 + (file[i + 2] << 8 | file[i + 3]))
    if (file[i + 1] == 0xc0 || file[i + 1] == 0xc2) {
      file[i + 5] = static_cast<std::uint8_t>(height >> 8);
      file[i + 6] = static_cast<std::uint8_t>(height);
      file[i + 7] = static_cast<std::uint8_t>(width >> 8);
      file[i + 8] = static_cast<std::uint8_t>(width);
      break;
    }
  return file;
}

// The file cut at `at` and given an end-of-image marker, as a transfer cut short and mended.
Bytes cut_and_ended(const Bytes& file, std::size_t at) {
  Bytes out(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(at));
  out.insert(out.end(), {0xff, 0xd9});
  return out;
}

// A progressive picture whose smallest scan is repeated until the file has `scans` of them.
Bytes scan_bomb(int scans) {
  const Bytes file = picture_files::jpeg(2048, 2048, Bytes(2048 * 2048, 200), {1, true});
  const std::vector<std::size_t> starts = picture_files::scan_starts(file);
  std::size_t end_of_last = file.size() - 2;
  std::size_t best = 0, best_size = file.size();
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : end_of_last;
    if (end - starts[i] < best_size) {
      best = starts[i];
      best_size = end - starts[i];
    }
  }
  Bytes out(file.begin(), file.end() - 2);
  const Bytes scan(file.begin() + static_cast<std::ptrdiff_t>(best),
                   file.begin() + static_cast<std::ptrdiff_t>(best + best_size));
  for (int n = static_cast<int>(starts.size()); n < scans; ++n)
    out.insert(out.end(), scan.begin(), scan.end());
  out.insert(out.end(), {0xff, 0xd9});
  return out;
}

struct Expected {
  bool drawn = true;
  const char* why = "";  // part of the reason of a refusal
};

TEST(PictureDecoders, DrawTheSameJpegsAndRefuseTheSameOnes) {
  const Bytes colour = gradient(64, 48, 3);
  const Bytes baseline = picture_files::jpeg(64, 48, colour);
  const Bytes progressive = picture_files::jpeg(64, 48, colour, {3, true});
  const Bytes big = picture_files::jpeg(512, 256, gradient(512, 256, 3));
  const Bytes big_progressive = picture_files::jpeg(512, 256, gradient(512, 256, 3), {3, true});
  const std::vector<std::size_t> scans = picture_files::scan_starts(big_progressive);
  ASSERT_GE(scans.size(), 3u);
  const Bytes small = picture_files::jpeg(400, 100, gradient(400, 100, 3));
  const Bytes bomb = scan_bomb(134432);

  const struct {
    const char* what;
    Bytes file;
    Expected expected;
  } cases[] = {
      {"baseline colour", baseline, {}},
      {"progressive colour", progressive, {}},
      {"grey", picture_files::jpeg(64, 48, gradient(64, 48, 1), {1}), {}},
      {"restart markers every MCU row", picture_files::jpeg(64, 48, colour, {3, false, 1}), {}},
      {"progressive with restart markers", picture_files::jpeg(64, 48, colour, {3, true, 1}), {}},
      {"exactly the most scans", scan_bomb(platform::kMaxJpegScans), {}},
      {"CMYK", picture_files::jpeg(64, 48, gradient(64, 48, 4), {4}), {false, "CMYK"}},
      {"baseline cut in half, an end marker added",
       cut_and_ended(big, big.size() / 2),
       {false, "less data"}},
      {"a 2048 x 2048 header on 400 x 100 of data",
       with_frame_size(small, 2048, 2048),
       {false, "less data"}},
      {"progressive cut in its first scan, an end marker added",
       cut_and_ended(big_progressive, scans[0] + (scans[1] - scans[0]) / 2),
       {false, "less data"}},
      {"one scan more than the most", scan_bomb(platform::kMaxJpegScans + 1), {false, "scans"}},
      {"a scan bomb of 134,432 scans", bomb, {false, "scans"}},
  };
  platform::desktop::SdlImageDecoder sdl;
  platform::web::StbImageDecoder stb;
  for (const auto& c : cases) {
    std::string sdl_error, stb_error;
    const auto a = sdl.decode(c.file, &sdl_error);
    const auto b = stb.decode(c.file, &stb_error);
    EXPECT_EQ(a.has_value(), c.expected.drawn) << c.what << ": " << sdl_error;
    EXPECT_EQ(b.has_value(), c.expected.drawn) << c.what << ": " << stb_error;
    if (!c.expected.drawn) {
      EXPECT_NE(sdl_error.find(c.expected.why), std::string::npos) << c.what << ": " << sdl_error;
      EXPECT_NE(stb_error.find(c.expected.why), std::string::npos) << c.what << ": " << stb_error;
      continue;
    }
    if (!a || !b) continue;
    ASSERT_EQ(a->width, b->width) << c.what;
    ASSERT_EQ(a->height, b->height) << c.what;
    int worst = 0;
    for (std::size_t i = 0; i < a->rgba.size(); ++i)
      worst = std::max(worst, std::abs(a->rgba[i] - b->rgba[i]));
    EXPECT_LE(worst, 24) << c.what << ": the decoders draw it alike";
  }
}

// Grey PNGs whose tRNS chunk names the see-through grey (as PngSuite's tbbn0g04 and tbwn0g16 do)
// are drawn grey, clear where the named grey is, as RGB and palette PNGs with and without a clear
// colour are; a PNG whose data holds fewer rows than its header says is refused.
TEST(PictureDecoders, DrawGreyPngsWithTransparencyAndRefuseShortOnes) {
  constexpr int kSide = 16;
  // Grey level of a pixel, as a fraction of the largest; the left quarter is the clear grey.
  const auto level = [](int x, int y) { return x < kSide / 4 ? 0 : 1 + (x + y) % 14; };
  const auto rows = [&](int depth, int height) {
    std::vector<Bytes> out;
    for (int y = 0; y < height; ++y) {
      Bytes line;
      for (int x = 0; x < kSide; ++x) {
        const int v = level(x, y);
        if (depth == 4) {
          if (x % 2 == 0)
            line.push_back(static_cast<std::uint8_t>(v << 4));
          else
            line.back() |= static_cast<std::uint8_t>(v);
        } else if (depth == 8) {
          line.push_back(static_cast<std::uint8_t>(v * 17));
        } else if (depth == 24) {  // RGB, 8 bits a channel
          line.insert(line.end(), 3, static_cast<std::uint8_t>(v * 17));
        } else if (depth == 'P') {  // palette: the index is the level
          line.push_back(static_cast<std::uint8_t>(v));
        } else {
          line.push_back(static_cast<std::uint8_t>(v * 17));
          line.push_back(static_cast<std::uint8_t>(v * 17));
        }
      }
      out.push_back(line);
    }
    return out;
  };
  const Bytes clear_grey = {0, 0};  // tRNS of a grey PNG: the grey level, two bytes
  Bytes greys;                      // a palette of the sixteen levels
  for (int v = 0; v < 16; ++v) greys.insert(greys.end(), 3, static_cast<std::uint8_t>(v * 17));
  const struct {
    const char* what;
    Bytes file;
    bool drawn;
    bool clear = true;  // the level-0 pixels are see-through
  } cases[] = {
      {"RGB, opaque", picture_files::png(kSide, kSide, 2, 8, rows(24, kSide)), true, false},
      {"RGB with a clear colour",
       picture_files::png(kSide, kSide, 2, 8, rows(24, kSide), {0, 0, 0, 0, 0, 0}), true},
      {"palette with a clear entry",
       picture_files::png(kSide, kSide, 3, 8, rows('P', kSide), {0}, greys), true},
      {"4-bit grey with a clear grey",
       picture_files::png(kSide, kSide, 0, 4, rows(4, kSide), clear_grey), true},
      {"8-bit grey with a clear grey",
       picture_files::png(kSide, kSide, 0, 8, rows(8, kSide), clear_grey), true},
      {"16-bit grey with a clear grey",
       picture_files::png(kSide, kSide, 0, 16, rows(16, kSide), clear_grey), true},
      {"8-bit grey holding a quarter of its rows",
       picture_files::png(kSide, kSide, 0, 8, rows(8, kSide / 4)), false},
      {"8-bit grey, opaque", picture_files::png(kSide, kSide, 0, 8, rows(8, kSide)), true, false},
  };
  platform::desktop::SdlImageDecoder sdl;
  platform::web::StbImageDecoder stb;
  for (const auto& c : cases)
    for (platform::ImageDecoder* decoder :
         std::initializer_list<platform::ImageDecoder*>{&sdl, &stb}) {
      const char* name = decoder == &sdl ? "SDL2_image" : "stb_image";
      std::string error;
      const auto image = decoder->decode(c.file, &error);
      ASSERT_EQ(image.has_value(), c.drawn) << c.what << " (" << name << "): " << error;
      if (!image) continue;
      ASSERT_EQ(image->width, kSide);
      ASSERT_EQ(image->height, kSide);
      int wrong = 0;
      for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
          const std::uint8_t* px = &image->rgba[static_cast<std::size_t>(y * kSide + x) * 4];
          const int v = level(x, y);
          const int grey = v * 17;
          const bool right = v == 0 && c.clear
                                 ? px[3] == 0
                                 : px[0] == grey && px[1] == grey && px[2] == grey && px[3] == 255;
          wrong += right ? 0 : 1;
        }
      EXPECT_EQ(wrong, 0) << c.what << " (" << name << "): pixels drawn wrong";
    }
}

}  // namespace
