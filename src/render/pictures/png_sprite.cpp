/*
 * Reads one PNG into a SpriteImage: it checks the size, loads the bytes, decodes them and
 * premultiplies the pixels in place. Each failure goes through one lambda that logs the reason and
 * returns false, and out is written only after decoding has succeeded.
 */
#include "render/pictures/png_sprite.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "platform/pictures/image_decoder.h"
#include "render/pictures/premultiply.h"

namespace render {

namespace {

// Far above any sprite file; the decoder refuses large pictures from their header anyway.
constexpr std::uintmax_t kMaxFileBytes = 16u * 1024 * 1024;

}  // namespace

bool read_png_sprite(const std::filesystem::path& path, SpriteImage& out) {
  const auto refused = [&](const std::string& why) {
    engine::log_line("sprite " + path.string() + " cannot be read: " + why);
    return false;
  };
  std::error_code ec;
  // A missing file ends here with the system's message, as file_size sets ec instead of throwing.
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return refused(ec.message());
  if (size > kMaxFileBytes) return refused("the file is larger than 16 MiB");
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
  if (!in && !in.eof()) return refused("the file cannot be read");
  std::string why;
  std::optional<platform::DecodedImage> image = sprite_decoder().decode(bytes, &why);
  if (!image) return refused(why);
  out.name = path.stem().string();
  out.width = image->width;
  out.height = image->height;
  out.rgba = std::move(image->rgba);
  // Alpha itself stays unchanged; a channel of 200 at alpha 128 becomes (25600 + 127) / 255 = 100.
  for (std::size_t i = 0; i + 3 < out.rgba.size(); i += 4)
    for (std::size_t k = 0; k < 3; ++k)
      out.rgba[i + k] = premultiplied(out.rgba[i + k], out.rgba[i + 3]);
  return true;
}

}  // namespace render
