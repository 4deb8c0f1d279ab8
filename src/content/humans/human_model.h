#pragma once

// Human bodies from the game's human model (assets/models/human.glb) and their clips from the clip
// file of each kind. The model holds one armature, the skinned meshes named as rig::kBodies, the
// faces under the head and materials by name, whose colours each human's look sets.

#include <string>
#include <vector>

#include "content/humans/human_body.h"
#include "content/rooms/room_file.h"
#include "engine/animation/animation_clip.h"
#include "engine/model/model.h"

namespace engine {
class World;
class Node;
}  // namespace engine

namespace content {

inline constexpr const char* kHumanModel = "human.glb";

// The clip file of a kind of human, under assets/models/.
const char* human_clip_file(Pose kind);

// The materials a look colours, and the colour each takes.
struct LookMaterial {
  const char* material;
  engine::Vec4 HumanLook::*color;
};
inline constexpr LookMaterial kLookMaterials[] = {
    {"Skin", &HumanLook::skin},     {"Hair", &HumanLook::hair},   {"Top", &HumanLook::top},
    {"Bottom", &HumanLook::bottom}, {"Shoes", &HumanLook::shoes}, {"Accent", &HumanLook::accent},
};

// One body variant of the model under parent, named after the variant and wearing the look;
// shadow: the body draws the blob shadow.
engine::Node& build_model_body(engine::World& w, engine::Node& parent, const engine::Model& model,
                               const char* variant, const HumanLook& look, bool shadow);

// A clip of the clip file made to move every body variant of a human: its tracks repeated under
// "Body/<variant>/" for each name of rig::kBodies.
engine::ClipRef clip_for_bodies(const engine::AnimationClip& clip, engine::WrapMode wrap);

}  // namespace content
