#include "render/ui/label_fit.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

// A label this little wider than its rect still looks in place: its glyphs' side bearings are
// blank.
constexpr float kSpill = 1.02f;
constexpr int kSmallestPx = 4;

}  // namespace

int fitted_label_px(int px, float width, float room) {
  if (room <= 0.0f || width <= room * kSpill) return px;
  return std::max(kSmallestPx, static_cast<int>(std::floor(static_cast<float>(px) * room / width)));
}

}  // namespace render
