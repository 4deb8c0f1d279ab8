/*
 * Reads the player's sound and vibration settings from the stored preferences, and tints the mesh
 * renderers under a node. MeshTint works in two steps: capture() walks the subtree and keeps each
 * mesh with its colour of that moment, then apply() blends from those kept colours, so repeated
 * calls do not build up.
 */
#include "game/feedback/FeedbackKit.h"

#include <cmath>

#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/store/prefs.h"
#include "game/core/PPS.h"
#include "platform/device/device.h"

namespace game {

float MasterVolume(engine::World& world) {
  const engine::PrefStore& prefs = world.prefs();
  if (!prefs.has_float(PPS::SoundHandleVal)) return 1.0f;
  const float v = prefs.get_float(PPS::SoundHandleVal);
  // NaN compares false with every bound, so it is sorted out before the clamp.
  return std::isfinite(v) ? engine::clamp01(v) : 1.0f;
}

bool VibrationOn(engine::World& world) { return world.prefs().get_int(PPS::VibrationSetting) == 0; }

void HapticTick(engine::World& world) {
  if (!VibrationOn(world)) return;
  if (auto* device = world.service<platform::Device>()) device->tick();
}

namespace {
void collect(engine::Node& node, std::vector<engine::MeshRenderer*>& out) {
  for (engine::MeshRenderer* m : node.get_components<engine::MeshRenderer>()) out.push_back(m);
  for (std::size_t i = 0; i < node.child_count(); ++i) collect(*node.child(i), out);
}
}  // namespace

void MeshTint::capture(engine::Node& root) {
  meshes_.clear();
  std::vector<engine::MeshRenderer*> found;
  collect(root, found);
  for (engine::MeshRenderer* m : found)
    meshes_.push_back({engine::Ref<engine::MeshRenderer>(m), m->color});
}

// Only red, green and blue move; alpha stays as captured. Entries whose mesh reference is empty
// are skipped.
void MeshTint::apply(const engine::Vec4& towards, float amount) {
  const float k = engine::clamp01(amount);
  for (Entry& e : meshes_)
    if (e.mesh)
      e.mesh->color =
          engine::Vec4(glm::mix(engine::Vec3(e.rest), engine::Vec3(towards), k), e.rest.w);
}

}  // namespace game
