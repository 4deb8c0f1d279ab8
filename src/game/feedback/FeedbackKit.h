#pragma once

// What the feedback components share: the player's volume, the vibration setting, and colours
// that many of them blend towards.

#include <vector>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/model/model_renderer.h"
#include "engine/scene/mesh_renderer.h"

namespace engine {
class World;
class Node;
}  // namespace engine

namespace game {

// The stored sound volume in [0, 1] (an unset or broken value reads as full).
float MasterVolume(engine::World& world);
// The player lets the device vibrate (the stored setting 0 means on).
bool VibrationOn(engine::World& world);
// A light haptic tick, when the player lets the device vibrate.
void HapticTick(engine::World& world);

// The primitive meshes and the models under a node with the colours they were built with, so an
// effect can tint them and give them back.
class MeshTint {
 public:
  void capture(engine::Node& root);
  bool empty() const { return meshes_.empty() && models_.empty(); }
  // Blends every mesh from its own colour towards `towards` by amount (0 leaves it as built).
  void apply(const engine::Vec4& towards, float amount);

 private:
  struct Entry {
    engine::Ref<engine::MeshRenderer> mesh;
    engine::Vec4 rest;
  };
  std::vector<Entry> meshes_;
  std::vector<engine::Ref<engine::ModelRenderer>> models_;
};

inline constexpr engine::Vec4 kBloodRed{0.72f, 0.02f, 0.06f, 1.0f};

}  // namespace game
