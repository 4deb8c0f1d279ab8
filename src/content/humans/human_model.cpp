/*
 * Puts one body variant of the human model under a human's node in the colours of its look, and
 * turns a clip into one that moves whichever variant is there. The variant's name joins the two
 * halves: build_model_body gives it to the node it creates, and clip_for_bodies writes it into the
 * track paths.
 */
#include "content/humans/human_model.h"

#include <cstring>
#include <memory>

#include "content/humans/human_rig.h"
#include "engine/model/model_instance.h"
#include "engine/model/model_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace content {

namespace {

// Names outside rig::kBodies, such as joints and faces, are nobody's body and so stay in every
// variant.
bool is_other_body(const std::string& name, const char* variant) {
  for (const char* body : rig::kBodies)
    if (name == body && name != variant) return true;
  return false;
}

}  // namespace

const char* human_clip_file(Pose kind) {
  switch (kind) {
    case Pose::Sitting:
      return "human_clips_sitting.glb";
    case Pose::Sleeping:
      return "human_clips_sleeping.glb";
    case Pose::Standing:
    case Pose::Walking:
      break;
  }
  return "human_clips_standing.glb";
}

engine::Node& build_model_body(engine::World& w, engine::Node& parent, const engine::Model& model,
                               const char* variant, const HumanLook& look, bool shadow) {
  engine::Node& root = w.create_node(variant, &parent);
  engine::instantiate_model(w, model, root, [variant](const engine::ModelNode& n) {
    return !is_other_body(n.name, variant);
  });
  // Looks hold sRGB colours and the materials take linear ones, hence the conversion.
  for (const LookMaterial& m : kLookMaterials)
    engine::set_material_color(root, m.material, engine::linear_from_srgb(look.*m.color));
  if (engine::Node* body = root.find_descendant(variant))
    if (auto* renderer = body->get_component<engine::ModelRenderer>())
      renderer->blob_shadow = shadow;
  return root;
}

engine::ClipRef clip_for_bodies(const engine::AnimationClip& clip, engine::WrapMode wrap) {
  auto out = std::make_shared<engine::AnimationClip>();
  out->name = clip.name;
  out->length = clip.length;
  out->wrap = wrap;
  for (const char* body : rig::kBodies) {
    const std::string prefix = std::string("Body/") + body + "/";
    // Taken by value, since each body needs its own copy with its own prefix: "Hips/Spine" becomes
    // "Body/BodySuit/Hips/Spine" for one of them.
    for (engine::Track track : clip.tracks) {
      track.path = prefix + track.path;
      out->tracks.push_back(std::move(track));
    }
  }
  return out;
}

}  // namespace content
