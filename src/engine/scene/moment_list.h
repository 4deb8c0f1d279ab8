#pragma once

// The components that take one moment, in the order they were added to the world, so a frame
// visits only those with work for it. The list can change while it is walked: one that joins
// after the component being visited is visited in the same walk, one that joins before it is not,
// and one that leaves is skipped; none is visited twice.

#include <cstddef>
#include <vector>

namespace engine {

class Component;

class MomentList {
 public:
  void add(Component& c);
  void remove(Component& c);
  bool empty() const { return items_.empty(); }

  // Calls fn(component) for each listed component in order.
  template <class Fn>
  void each(Fn&& fn) {
    walking_ = true;
    for (cursor_ = 0; cursor_ < items_.size(); ++cursor_)
      if (Component* c = items_[cursor_]) fn(*c);
    walking_ = false;
    compact();
  }
  // While walking: whether c is still the one being visited (it may have left, or been freed).
  bool visiting(const Component* c) const {
    return walking_ && cursor_ < items_.size() && items_[cursor_] == c;
  }

 private:
  void compact();

  std::vector<Component*> items_;  // by order of addition to the world; nulls left by removals
  std::size_t cursor_ = 0;
  bool walking_ = false;
  bool holes_ = false;
};

}  // namespace engine
