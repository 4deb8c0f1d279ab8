#include "engine/ui/image.h"

namespace engine {

void Image::set_fill_amount(float v) {
  fill_amount = v >= 0.0f ? clamp01(v) : 0.0f;
}  // NaN reads 0

}  // namespace engine
