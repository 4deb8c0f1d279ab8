/*
 * Draws text labels with SDL_ttf on first use and keeps them on one single-channel texture, so a
 * repeated label costs only a lookup. init must succeed first, with a GL context current. get
 * returns the cached entry or renders, packs and uploads a new one. When the page is full, get
 * only marks a reset, and begin_frame carries it out, so entries already handed out in the current
 * frame keep their pixels.
 */
#include "desktop/pictures/text_cache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/base/log.h"

namespace desktop {

namespace {

// The text goes last: the numbers before it contain no slash, so a label with slashes of its own
// cannot collide with another key.
std::string cache_key(const std::string& text, int size, int outline, engine::TextAlign align) {
  return std::to_string(size) + '/' + std::to_string(outline) + '/' + std::to_string(static_cast<int>(align)) + '/' +
         text;
}

int wrapped_align(engine::TextAlign align) {
  switch (align) {
    case engine::TextAlign::Left: return TTF_WRAPPED_ALIGN_LEFT;
    case engine::TextAlign::Right: return TTF_WRAPPED_ALIGN_RIGHT;
    default: return TTF_WRAPPED_ALIGN_CENTER;
  }
}

}  // namespace

// The first existing file wins, so Comfortaa comes before DejaVu and bold before regular. The
// error_code overload keeps an unreadable path from throwing.
std::string TextCache::find_font() {
  const char* candidates[] = {
      "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
      "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
  };
  std::error_code ec;
  for (const char* path : candidates)
    if (std::filesystem::is_regular_file(path, ec)) return path;
  return "";
}

// Runs with the GL context still current, as the texture is deleted here; the font closes before
// the library shuts down.
TextCache::~TextCache() {
  if (font_) TTF_CloseFont(font_);
  if (ttf_started_) TTF_Quit();  // counted: pairs with this cache's own TTF_Init
  if (texture_) glDeleteTextures(1, &texture_);
}

bool TextCache::init(std::string* error) {
  if (TTF_Init() != 0) {
    if (error) *error = std::string("SDL_ttf: ") + TTF_GetError();
    return false;
  }
  // Set before the font is looked for, so the destructor balances TTF_Init even when a later step
  // fails.
  ttf_started_ = true;
  font_path_ = find_font();
  if (font_path_.empty()) {
    if (error) *error = "no font found (install fonts-comfortaa or fonts-dejavu-core)";
    return false;
  }
  font_ = TTF_OpenFont(font_path_.c_str(), 32);
  if (!font_) {
    if (error) *error = font_path_ + ": " + TTF_GetError();
    return false;
  }
  TTF_SetFontHinting(font_, TTF_HINTING_LIGHT);

  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  const std::vector<std::uint8_t> blank(static_cast<std::size_t>(kPageSize * kPageSize), 0);
  // Rows hold one byte per pixel without padding. Under the default alignment of 4, a label 5
  // pixels wide would be read as if each row took 8 bytes, so the default is put back only after
  // the upload.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kPageSize, kPageSize, 0, GL_RED, GL_UNSIGNED_BYTE, blank.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  return true;
}

// Call before the frame's first get: a reset destroys the entries, and with them every pointer get
// has returned. The texture itself is not cleared; new labels overwrite their own areas.
void TextCache::begin_frame() {
  if (!reset_pending_) return;
  reset_pending_ = false;
  entries_.clear();
  packer_.clear();
}

// Returns null for empty text, a size of zero or less, a missing font, a failed render or a full
// page, so callers must expect a label to be absent for a frame.
const TextEntry* TextCache::get(const std::string& text, int pixel_size, int outline, engine::TextAlign align) {
  if (!font_ || text.empty() || pixel_size <= 0) return nullptr;
  // Clamping before the key is built lets sizes 400 and 500 share one entry.
  pixel_size = std::clamp(pixel_size, 4, 400);
  outline = std::clamp(outline, 0, 16);
  const std::string key = cache_key(text, pixel_size, outline, align);
  if (const auto it = entries_.find(key); it != entries_.end()) return &it->second;
  // While a reset is waiting, cached labels are still served but new ones are not rendered, as
  // that work would be thrown away.
  if (reset_pending_) return nullptr;

  TTF_SetFontSize(font_, pixel_size);
  TTF_SetFontOutline(font_, outline);
  TTF_SetFontWrappedAlign(font_, wrapped_align(align));
  // Wrap length 0 breaks lines at "\n" only.
  SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(font_, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
  TTF_SetFontOutline(font_, 0);
  if (!rendered) return nullptr;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(rendered);
  if (!argb) return nullptr;

  int x = 0, y = 0;
  // Only a label that could fit an empty page asks for a reset; otherwise an oversized one would
  // empty the cache again and again.
  if (!packer_.place(argb->w, argb->h, x, y)) {
    // The page is full: start over next frame. A label bigger than a page never shows.
    if (argb->w + 2 <= kPageSize && argb->h + 2 <= kPageSize) reset_pending_ = true;
    SDL_FreeSurface(argb);
    return nullptr;
  }
  // The surface's rows may be padded, so the alpha bytes are gathered into a packed buffer that
  // matches the upload's alignment of 1.
  std::vector<std::uint8_t> coverage(static_cast<std::size_t>(argb->w * argb->h));
  SDL_LockSurface(argb);
  for (int row = 0; row < argb->h; ++row) {
    const auto* src = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) + row * argb->pitch);
    for (int col = 0; col < argb->w; ++col)
      coverage[static_cast<std::size_t>(row * argb->w + col)] = static_cast<std::uint8_t>(src[col] >> 24);
  }
  SDL_UnlockSurface(argb);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, argb->w, argb->h, GL_RED, GL_UNSIGNED_BYTE, coverage.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

  TextEntry e;
  // Texture coordinates are fractions of the page, so a label halfway across starts at 0.5.
  const float page = static_cast<float>(kPageSize);
  e.uv_min = {static_cast<float>(x) / page, static_cast<float>(y) / page};
  e.uv_max = {static_cast<float>(x + argb->w) / page, static_cast<float>(y + argb->h) / page};
  e.pixels = {static_cast<float>(argb->w), static_cast<float>(argb->h)};
  SDL_FreeSurface(argb);
  return &entries_.emplace(key, e).first->second;
}

}  // namespace desktop
