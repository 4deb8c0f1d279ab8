/*
 * Fills a square page in rows from left to right, never going back to an earlier row.
 */
#include "render/pictures/shelf_packer.h"

#include <algorithm>

namespace render {

bool ShelfPacker::place(int w, int h, int& x, int& y) {
  const int pw = w + padding_, ph = h + padding_;
  if (pw > size_ || ph > size_) return false;
  if (cursor_x_ + pw > size_) {
    // The tallest piece of the finished row decides where the next begins.
    shelf_y_ += shelf_h_;
    shelf_h_ = 0;
    cursor_x_ = 0;
  }
  if (shelf_y_ + ph > size_) return false;
  x = cursor_x_ + padding_ / 2;
  y = shelf_y_ + padding_ / 2;
  cursor_x_ += pw;
  shelf_h_ = std::max(shelf_h_, ph);
  return true;
}

}  // namespace render
