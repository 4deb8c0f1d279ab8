#include "engine/scene/moment_list.h"

#include <algorithm>

#include "engine/scene/component.h"

namespace engine {

void MomentList::add(Component& c) {
  // Most arrivals are the newest component, so the place is looked for from the back.
  std::size_t at = items_.size();
  while (at > 0 && (!items_[at - 1] || items_[at - 1]->order_ > c.order_)) --at;
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), &c);
  if (walking_ && at <= cursor_) ++cursor_;
}

void MomentList::remove(Component& c) {
  const auto it = std::find(items_.begin(), items_.end(), &c);
  if (it == items_.end()) return;
  *it = nullptr;
  holes_ = true;
  if (!walking_) compact();
}

void MomentList::compact() {
  if (!holes_ || walking_) return;
  std::erase(items_, nullptr);
  holes_ = false;
}

}  // namespace engine
