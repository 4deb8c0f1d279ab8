#pragma once

// Packs rectangles into a square page row by row (shelves); enough for sprites and text strips.

namespace render {

class ShelfPacker {
 public:
  explicit ShelfPacker(int size, int padding = 2) : size_(size), padding_(padding) {}

  // Top-left corner of a free w x h place; false when the page is full.
  bool place(int w, int h, int& x, int& y);
  void clear() { shelf_y_ = shelf_h_ = cursor_x_ = 0; }
  int size() const { return size_; }

 private:
  int size_;
  int padding_;
  int shelf_y_ = 0;
  int shelf_h_ = 0;
  int cursor_x_ = 0;
};

}  // namespace render
