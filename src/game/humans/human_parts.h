#pragma once

// What a player of the game looks up on a human: the skin box it lands on and whether the human
// is still a target. The pilot and the page's probe read humans through these alone.

namespace engine {
class BoxCollider;
class Node;
}  // namespace engine

namespace game {

// The box of the human's skin (its "SkinCollider" child), or nullptr for none.
engine::BoxCollider* skin_box(const engine::Node* human);
// Whether the human's target marker is on: it still has blood for the mosquito.
bool marked_as_target(const engine::Node* human);

}  // namespace game
