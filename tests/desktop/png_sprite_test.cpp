// Sprite files read through the front end's picture decoder: premultiplied once, named by the
// file, and a file that is no usable picture is left out with a line saying why.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "render/pictures/png_sprite.h"
#include "render/pictures/sprite_atlas.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a real folder on disk, as the code under test reads files by path. The process
// id in its name keeps test programs that run at the same time from deleting or reading each
// other's files.
class PngSprites : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("png-sprites-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A PNG of straight-alpha RGBA pixels, rows top to bottom.
  fs::path png(const std::string& name, int w, int h, const std::vector<std::uint8_t>& rgba) {
    // This format means the byte order R, G, B, A on any machine, which matches the vectors the
    // tests pass in.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    // Copied row by row, because a surface's pitch may be larger than w * 4. The vector must hold
    // at least w * h * 4 values.
    for (int y = 0; y < h; ++y)
      std::copy_n(&rgba[static_cast<std::size_t>(y * w * 4)], w * 4,
                  static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
    const fs::path path = dir_ / (name + ".png");
    EXPECT_EQ(IMG_SavePNG(s, path.string().c_str()), 0);
    SDL_FreeSurface(s);
    return path;
  }
  fs::path file(const std::string& name, const std::string& bytes) {
    const fs::path path = dir_ / name;
    // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
    // before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  fs::path dir_;
};

TEST_F(PngSprites, APictureIsReadPremultipliedAndNamedByItsFile) {
  const fs::path path = png("badge", 3, 1, {200, 100, 50, 128, 10, 20, 30, 255, 255, 255, 255, 0});
  render::SpriteImage image;
  ASSERT_TRUE(render::read_png_sprite(path, image));
  EXPECT_EQ(image.name, "badge");
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.height, 1);
  // Each colour is multiplied by alpha / 255: 200 * 128 / 255 is 100.4 and is stored as 100, and
  // 50 becomes 25. Alpha 255 leaves the colour as it was, and alpha 0 clears the white pixel
  // completely.
  const std::vector<std::uint8_t> expected{100, 50, 25, 128, 10, 20, 30, 255, 0, 0, 0, 0};
  EXPECT_EQ(image.rgba, expected);
}

TEST_F(PngSprites, AFileThatIsNoWholePictureIsRefusedWithItsReason) {
  const fs::path whole = png("whole", 4, 4, std::vector<std::uint8_t>(64, 255));
  std::ifstream in(whole, std::ios::binary);
  // The bytes of a good PNG are kept so that a case below can drop the last six. That cut falls
  // inside the 12 byte end chunk, so the pixel data is complete and the file must still be
  // refused.
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const fs::path big = dir_ / "big.png";
  std::ofstream(big).put('x');
  // One byte over the limit, against exactly 16 MiB for the next file. The limit is inclusive, so
  // the second passes the size check and is turned down for its content instead.
  fs::resize_file(big, 16u * 1024 * 1024 + 1);
  const fs::path largest = dir_ / "largest.png";
  std::ofstream(largest).put('x');
  fs::resize_file(largest, 16u * 1024 * 1024);
  struct Case {
    fs::path path;
    const char* why;
  };
  const Case cases[] = {
      {file("text.png", "not a picture at all"), "not a PNG or JPEG"},
      {file("cut.png", bytes.substr(0, bytes.size() - 6)), "cut short"},
      {big, "larger than 16 MiB"},
      {largest, "not a PNG or JPEG"},  // read, and refused by the decoder
      {dir_ / "missing.png", "cannot be read"},
  };
  for (const Case& c : cases) {
    // A new capture for each case, so that a line logged for an earlier file cannot satisfy the
    // checks on this one.
    engine::LogCapture log;
    render::SpriteImage image;
    EXPECT_FALSE(render::read_png_sprite(c.path, image)) << c.path;
    EXPECT_TRUE(log.contains("sprite " + c.path.string() + " cannot be read")) << c.path;
    EXPECT_TRUE(log.contains(c.why)) << c.path;
  }
}

TEST_F(PngSprites, AFolderPictureReplacesThePaintedOneAndAnOversizedOneIsLeftOut) {
  // Any painted name would do. The 2 x 2 file saved under it must take the painted sprite's place,
  // which shows as a count of one and a width of 2.
  const std::string painted = render::painted_sprite_names().front();
  png(painted, 2, 2, std::vector<std::uint8_t>(16, 255));
  png("wide", 1025, 1, std::vector<std::uint8_t>(1025 * 4, 255));
  png("edge", 1024, 1, std::vector<std::uint8_t>(1024 * 4, 255));
  engine::LogCapture log;
  const std::vector<render::SpriteImage> images = render::load_sprite_images(dir_.string());
  // Counts the images with a given name, so a duplicate shows up as 2 and one left out as 0. The
  // "edge" and "wide" files sit on either side of the limit at 1024 and 1025 pixels.
  const auto named = [&](const std::string& name) {
    return std::count_if(images.begin(), images.end(),
                         [&](const render::SpriteImage& s) { return s.name == name; });
  };
  EXPECT_EQ(named(painted), 1);
  const auto it = std::find_if(images.begin(), images.end(),
                               [&](const render::SpriteImage& s) { return s.name == painted; });
  EXPECT_EQ(it->width, 2);
  EXPECT_EQ(named("edge"), 1);
  EXPECT_EQ(named("wide"), 0);
  EXPECT_TRUE(log.contains("is larger than 1024 pixels"));
}

}  // namespace
