/*
 * start() gathers the nodes in this subtree whose names match a face state. Decide() picks a state
 * from the skin collider and the bitten and sleeping flags, and Show() switches the gathered nodes
 * to match. Updates call Show() only when the state changes, and face nodes added after start()
 * are not picked up.
 */
#include "game/feedback/HumanFace.h"

#include <array>

#include "engine/physics/collider.h"
#include "game/core/scene_names.h"
#include "game/humans/HumanAnimationScript.h"

namespace game {

namespace {

constexpr std::array<FaceState, 4> kStates{FaceState::Awake, FaceState::Asleep, FaceState::Wince,
                                           FaceState::Drained};

// Several nodes may match the same state, so each one is kept instead of stopping at the first.
void collect(engine::Node& node, std::vector<std::pair<engine::Node*, FaceState>>& out) {
  for (FaceState s : kStates)
    if (node.name() == FaceNodeName(s)) out.emplace_back(&node, s);
  for (std::size_t i = 0; i < node.child_count(); ++i) collect(*node.child(i), out);
}

}  // namespace

const char* FaceNodeName(FaceState state) {
  switch (state) {
    case FaceState::Asleep:
      return "FaceAsleep";
    case FaceState::Wince:
      return "FaceWince";
    case FaceState::Drained:
      return "FaceDrained";
    case FaceState::Awake:
      break;
  }
  // Awake breaks out of the switch to here, as would a value outside the enum, so a name is
  // returned in either case.
  return "FaceAwake";
}

void HumanFace::start() {
  std::vector<std::pair<engine::Node*, FaceState>> found;
  collect(node(), found);
  faces_.clear();
  for (auto& [n, s] : found) faces_.push_back({engine::Ref<engine::Node>(n), s});
  Show(Decide());
}

// The order of the tests is the priority: drained beats bitten, and bitten beats asleep. A human
// whose skin node or collider is not found never counts as drained.
FaceState HumanFace::Decide() const {
  const engine::Node* skin = node().find_child(names::kSkinCollider);
  const auto* collider = skin ? skin->get_component<engine::Collider>() : nullptr;
  if (collider && !collider->enabled()) return FaceState::Drained;
  if (bitten) return FaceState::Wince;
  const auto* human = get_component<HumanAnimationScript>();
  return human && human->isSleeping ? FaceState::Asleep : FaceState::Awake;
}

void HumanFace::update() {
  const FaceState now = Decide();
  if (!shown_ || now != state_) Show(now);
}

void HumanFace::Show(FaceState state) {
  state_ = state;
  shown_ = true;
  for (Face& f : faces_)
    if (f.node) f.node->set_active(f.state == state);
}

}  // namespace game
