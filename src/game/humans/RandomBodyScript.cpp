/*
 * Each time the node is enabled, hides every body, then draws and shows one variant. store_rndm
 * keeps its index, or -1 for none, so that SetSkeletonOnDeath can later hide that variant and show
 * the skeleton.
 */
#include "game/humans/RandomBodyScript.h"

#include <cstddef>

#include "engine/base/log.h"
#include "engine/scene/world.h"

namespace game {

namespace {

const char* const kSkeleton = "man-skeleton";

// An empty entry does not count as a skeleton, so it can be drawn; then no body is shown.
bool IsSkeleton(const engine::Ref<engine::Node>& entry) {
  return entry && entry->name() == kSkeleton;
}

}  // namespace

void RandomBodyScript::on_enable() {
  for (const auto& entry : Body)
    if (entry) entry->set_active(false);
  BodyEnable();
}

void RandomBodyScript::BodyEnable() {
  // The last entry is never drawn; without a variant among the others the draw could never end.
  const int drawable = static_cast<int>(Body.size()) - 1;
  bool any_variant = false;
  for (int i = 0; i < drawable; ++i)
    any_variant = any_variant || !IsSkeleton(Body[static_cast<std::size_t>(i)]);
  // With 0 or 1 entries the loop above never runs, so this also returns before a draw from an
  // empty range. With 4 entries drawable is 3, and indexes 0 to 2 are drawn.
  if (!any_variant) {
    engine::log_line("RandomBodyScript on '" + node().name() + "': no body variant to draw");
    store_rndm = -1;
    return;
  }

  int r = 0;
  do {
    r = world().random().range(0, drawable);
  } while (IsSkeleton(Body[static_cast<std::size_t>(r)]));
  store_rndm = r;
  if (const auto& entry = Body[static_cast<std::size_t>(r)]) entry->set_active(true);
}

void RandomBodyScript::SetSkeletonOnDeath() {
  if (store_rndm >= 0 && static_cast<std::size_t>(store_rndm) < Body.size()) {
    if (const auto& entry = Body[static_cast<std::size_t>(store_rndm)]) entry->set_active(false);
  }
  for (const auto& entry : Body)
    if (IsSkeleton(entry)) entry->set_active(true);
}

}  // namespace game
