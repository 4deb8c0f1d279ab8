/*
 * Draws text with SDL_ttf into a bitmap of one coverage byte per pixel. A font must be opened
 * before anything is rendered; each render then sets size, outline and alignment on that one font,
 * draws in white and keeps only the alpha.
 */
#include "render/pictures/label_font.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

namespace render {

namespace {

int wrapped_align(engine::TextAlign align) {
  switch (align) {
    case engine::TextAlign::Left:
      return TTF_WRAPPED_ALIGN_LEFT;
    case engine::TextAlign::Right:
      return TTF_WRAPPED_ALIGN_RIGHT;
    default:
      return TTF_WRAPPED_ALIGN_CENTER;
  }
}

}  // namespace

struct LabelFont::Impl {
  bool ttf_started = false;
  TTF_Font* font = nullptr;
  ~Impl() {
    // The font must be closed while SDL_ttf is still running, so this comes before TTF_Quit.
    if (font) TTF_CloseFont(font);
    if (ttf_started) TTF_Quit();  // counted: pairs with this font's own TTF_Init
  }
};

LabelFont::LabelFont() : impl_(std::make_unique<Impl>()) {}
LabelFont::~LabelFont() = default;

bool LabelFont::is_open() const { return impl_->font != nullptr; }

bool LabelFont::open(const std::string& path, std::string* error) {
  // Starts the library once per object, so a retry after a missing file does not add a second
  // TTF_Init to the count.
  if (!impl_->ttf_started) {
    if (TTF_Init() != 0) {
      if (error) *error = std::string("SDL_ttf: ") + TTF_GetError();
      return false;
    }
    impl_->ttf_started = true;
  }
  // The 32 is only a starting size, as render sets its own.
  impl_->font = TTF_OpenFont(path.c_str(), 32);
  if (!impl_->font) {
    if (error) *error = path + ": " + TTF_GetError();
    return false;
  }
  TTF_SetFontHinting(impl_->font, TTF_HINTING_LIGHT);
  return true;
}

bool LabelFont::render(const std::string& text, int pixel_size, int outline,
                       engine::TextAlign align, LabelBitmap& out) {
  TTF_Font* font = impl_->font;
  if (!font) return false;
  TTF_SetFontSize(font, pixel_size);
  TTF_SetFontOutline(font, outline);
  TTF_SetFontWrappedAlign(font, wrapped_align(align));
  // Wrap length 0 breaks lines at "\n" only.
  SDL_Surface* rendered =
      TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
  // Reset before the failure check, so the outline is cleared even when drawing fails.
  TTF_SetFontOutline(font, 0);
  if (!rendered) return false;
  // Fixes the pixel layout so that alpha is the top byte, which the shift by 24 below relies on.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(rendered);
  if (!argb) return false;
  out.width = argb->w;
  out.height = argb->h;
  out.coverage.assign(static_cast<std::size_t>(argb->w * argb->h), 0);
  SDL_LockSurface(argb);
  for (int row = 0; row < argb->h; ++row) {
    // Rows are stepped by pitch in bytes, since a surface row may be longer than its pixels. The
    // output has no such gap: at width 10, row 2, column 3 lands at index 23.
    const auto* src = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(argb->pixels) + row * argb->pitch);
    for (int col = 0; col < argb->w; ++col)
      out.coverage[static_cast<std::size_t>(row * argb->w + col)] =
          static_cast<std::uint8_t>(src[col] >> 24);
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  return true;
}

}  // namespace render
