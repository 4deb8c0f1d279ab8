// Pictures cut short in transfer are refused by the decoder instead of being shown half grey.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop/sdl_image_decoder.h"
#include "png_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A baseline JPEG of a 64 x 48 gradient, written by SDL_image.
Bytes gradient_jpeg() {
  // RGBA32 names the byte order in memory, so p[0] to p[3] below are red, green, blue and alpha on
  // any machine.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return {};
  auto* px = static_cast<std::uint8_t*>(surface->pixels);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      // Rows are stepped by pitch, which may be more than 64 * 4 bytes.
      std::uint8_t* p = px + y * surface->pitch + x * 4;
      // The steps keep within a byte: 63 * 4 = 252 here and 47 * 5 = 235 for green.
      p[0] = static_cast<std::uint8_t>(x * 4);
      p[1] = static_cast<std::uint8_t>(y * 5);
      p[2] = 128;
      p[3] = 255;
    }
  // SDL_RWFromMem cannot grow its memory, so the buffer is made far larger than the 12288 bytes of
  // raw pixels.
  std::vector<std::uint8_t> buffer(1 << 20);
  SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  const int written = IMG_SaveJPG_RW(surface, rw, 0, 90);
  // The write position is the file's length; it has to be read before the close frees rw.
  const Sint64 size = SDL_RWtell(rw);
  SDL_RWclose(rw);
  SDL_FreeSurface(surface);
  if (written != 0 || size <= 0) return {};
  buffer.resize(static_cast<std::size_t>(size));
  return buffer;
}

TEST(CutPictures, AreRefusedAtEveryCutAndWholeOnesDecode) {
  const Bytes jpeg = gradient_jpeg();
  // Stops here on an empty result too, as the sizes less 1 and 2 below would wrap round.
  ASSERT_GT(jpeg.size(), 100u) << "SDL_image writes JPEG files";
  const Bytes png = bytes_of(standin::banner_png(2, 120, 60));
  Bytes jpeg_and_trailer = jpeg;
  jpeg_and_trailer.insert(jpeg_and_trailer.end(), {0, 0, 0, 0});

  platform::desktop::SdlImageDecoder decoder;
  const struct {
    const char* what;
    const Bytes& file;
    // A JPEG's end marker is 2 bytes; a PNG's end chunk is 12: length, type and checksum of 4
    // each, with no data.
    std::size_t keep;  // bytes kept of the file
    bool whole;
  } cases[] = {
      {"whole JPEG", jpeg, jpeg.size(), true},
      {"JPEG with bytes after its end", jpeg_and_trailer, jpeg_and_trailer.size(), true},
      {"JPEG short of its last byte", jpeg, jpeg.size() - 1, false},
      {"JPEG short of its end marker", jpeg, jpeg.size() - 2, false},
      {"JPEG cut to a third", jpeg, jpeg.size() / 3, false},
      {"whole PNG", png, png.size(), true},
      {"PNG short of its last byte", png, png.size() - 1, false},
      {"PNG without its end chunk", png, png.size() - 12, false},
      {"PNG cut to a third", png, png.size() / 3, false},
  };
  for (const auto& c : cases) {
    const Bytes file(c.file.begin(), c.file.begin() + static_cast<std::ptrdiff_t>(c.keep));
    // Even a third of a file must still hold a readable header, since its format selects the
    // wholeness check.
    const auto header = platform::read_image_header(file);
    ASSERT_TRUE(header) << c.what;
    EXPECT_EQ(platform::image_is_whole(file, header->format), c.whole) << c.what;
    std::string error;
    const auto image = decoder.decode(file, &error);
    EXPECT_EQ(image.has_value(), c.whole) << c.what << ": " << error;
    if (!c.whole) {
      // A refusal for some other reason does not pass: the message must name the cut.
      EXPECT_NE(error.find("cut short"), std::string::npos) << c.what << ": " << error;
    }
  }
}

}  // namespace
