/*
 * Builds a mosquito in the colours of a skin, either from the model file or, when that is absent,
 * from primitives, and can give it an animator with a flapping clip and a death clip. Both clips
 * find the parts by node name, so the wings and legs must keep the names used in the tracks and
 * sit directly under the model node. The clips and the table of looks are built on first use and
 * shared by every mosquito.
 */
#include "content/mosquito/mosquito_model.h"

#include <memory>

#include "content/kit/game_models.h"
#include "content/kit/mesh_parts.h"
#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/model/model_instance.h"
#include "engine/model/model_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace content {

namespace {

using engine::MeshShape;
using engine::Vec3;

engine::Track rotation_track(const std::string& path,
                             std::initializer_list<engine::Keyframe> keys) {
  engine::Track t;
  t.path = path;
  t.channel = engine::Channel::Rotation;
  t.keys = keys;
  return t;
}

// Left legs first, then right, each side front to back. The code below relies on this order: i < 3
// picks the side and i % 3 the place along the body.
const char* const kLegs[] = {"LegL1", "LegL2", "LegL3", "LegR1", "LegR2", "LegR3"};

// The wings beat about the body's long axis; one beat in 1/20 s is what reads as a buzz.
engine::ClipRef flap_clip() {
  static const engine::ClipRef clip = [] {
    auto c = std::make_shared<engine::AnimationClip>();
    c->name = "Flap";
    c->length = 0.05f;
    c->wrap = engine::WrapMode::Loop;
    // The first and last keys are equal, so the loop has no jump where it starts again. The right
    // wing has the same angles with the sign turned, which makes the wings rise and fall together.
    c->tracks.push_back(rotation_track("WingL", {{0.0f, {0.0f, 0.0f, -42.0f}},
                                                 {0.025f, {0.0f, 0.0f, 22.0f}},
                                                 {0.05f, {0.0f, 0.0f, -42.0f}}}));
    c->tracks.push_back(rotation_track("WingR", {{0.0f, {0.0f, 0.0f, 42.0f}},
                                                 {0.025f, {0.0f, 0.0f, -22.0f}},
                                                 {0.05f, {0.0f, 0.0f, 42.0f}}}));
    return c;
  }();
  return clip;
}

// Dead: rolled belly up, wings folded back, legs curled in.
engine::ClipRef death_clip() {
  static const engine::ClipRef clip = [] {
    auto c = std::make_shared<engine::AnimationClip>();
    c->name = "Death";
    c->length = 0.8f;
    c->wrap = engine::WrapMode::Once;
    // The empty path is the model node itself, so this track turns the whole mosquito. The wings
    // finish folding at 0.4 s and the legs at 0.6 s, before the roll ends at 0.8 s.
    c->tracks.push_back(rotation_track("", {{0.0f, {0.0f, 0.0f, 0.0f}},
                                            {0.5f, {-15.0f, 0.0f, 170.0f}},
                                            {0.8f, {-10.0f, 0.0f, 180.0f}}}));
    c->tracks.push_back(
        rotation_track("WingL", {{0.0f, {0.0f, 0.0f, 0.0f}}, {0.4f, {0.0f, -55.0f, 10.0f}}}));
    c->tracks.push_back(
        rotation_track("WingR", {{0.0f, {0.0f, 0.0f, 0.0f}}, {0.4f, {0.0f, 55.0f, -10.0f}}}));
    for (int i = 0; i < 6; ++i) {
      // Mirrors the curl: left legs turn to -55 degrees and right legs to 55.
      const float side = i < 3 ? -1.0f : 1.0f;
      c->tracks.push_back(rotation_track(
          kLegs[i], {{0.0f, {0.0f, 0.0f, 0.0f}}, {0.6f, {0.0f, 0.0f, side * 55.0f}}}));
    }
    return c;
  }();
  return clip;
}

}  // namespace

// The row is the skin's index, so reordering the rows changes which look a skin gets. The name
// also ends up in the model node's name, and the last colour's alpha makes the wings see-through.
const std::array<SkinLook, kSkinCount>& skin_looks() {
  static const std::array<SkinLook, kSkinCount> looks{{
      {"Classic", rgb(0x2d2b33), rgb(0xe8e8ee), rgb(0xb3261e), rgb(0xe6f2ff, 0.45f)},
      {"Tiger", rgb(0xe67e22), rgb(0x1c1c1c), rgb(0x1e8449), rgb(0xfff3e0, 0.45f)},
      {"Toxic", rgb(0x58c234), rgb(0x6c2a8c), rgb(0xffdd00), rgb(0xe8ffd8, 0.45f)},
      {"Royal", rgb(0x6a2fc2), rgb(0xffcf3a), rgb(0xff4fa0), rgb(0xfff8d8, 0.5f)},
  }};
  return looks;
}

namespace {

// The mosquito of primitives, for when its model file cannot be used.
void build_primitives(engine::World& w, engine::Node& model, const SkinLook& look,
                      bool with_animator) {
  // Shadow is off unless asked for. Only the thorax asks, so the many parts do not each cast one.
  auto mesh = [&](engine::Node& on, MeshShape shape, Vec3 at, Vec3 size, engine::Vec4 color,
                  Vec3 turn = Vec3{0.0f}, bool shadow = false) {
    MeshLook l;
    l.color = color;
    l.shadow = shadow;
    return &add_mesh(w, on, "Mesh", shape, at, size, l, turn);
  };

  mesh(model, MeshShape::Sphere, {0.0f, 0.0f, 0.0f}, {0.07f, 0.066f, 0.082f}, look.body, Vec3{0.0f},
       with_animator);
  // The abdomen slants up towards its tail; its stripes ring it along the same axis. It hangs
  // from its joint with the thorax, so swelling it grows it backwards from there.
  const Vec3 tilt{100.0f, 0.0f, 0.0f};
  // The capsule's y axis, turned 100 degrees about x, points along (0, -0.17, 0.98). This is its
  // reverse, up and back towards the tail, and it has to change whenever tilt does.
  const Vec3 axis{0.0f, 0.17f, -0.98f};
  const Vec3 joint{0.0f, 0.0f, -0.026f};
  // Parts of the abdomen are children of the joint node, so the centre is given from the joint:
  // (0, 0.012, -0.069).
  const Vec3 abdomen = Vec3{0.0f, 0.012f, -0.095f} - joint;
  engine::Node& belly = w.create_node("Abdomen", &model);
  belly.set_local_position(joint);
  mesh(belly, MeshShape::Capsule, abdomen, {0.052f, 0.14f, 0.052f}, look.body, tilt);
  // The stripes are 0.056 across against the capsule's 0.052, so they stand 0.002 out of its
  // surface all round.
  for (float along : {-0.035f, 0.0f, 0.035f})
    mesh(belly, MeshShape::Cylinder, abdomen + axis * along, {0.056f, 0.009f, 0.056f}, look.stripes,
         tilt);
  mesh(model, MeshShape::Sphere, {0.0f, 0.012f, 0.058f}, {0.046f, 0.043f, 0.043f}, look.body);
  for (float side : {-1.0f, 1.0f}) {
    mesh(model, MeshShape::Sphere, {side * 0.017f, 0.02f, 0.07f}, {0.026f, 0.028f, 0.024f},
         look.eyes);
    mesh(model, MeshShape::Cylinder, {side * 0.01f, 0.045f, 0.078f}, {0.004f, 0.045f, 0.004f},
         look.body, {-40.0f, 0.0f, -side * 20.0f});
  }
  // The proboscis: from the mouth along its +z, one unit long in its own z, so its scale in z is
  // its length (the bite reaches it out into the skin).
  engine::Node& proboscis = w.create_node("Proboscis", &model);
  proboscis.set_local_position({0.0f, 0.012f, 0.062f});
  proboscis.set_local_euler({15.0f, 0.0f, 0.0f});
  proboscis.set_local_scale({1.0f, 1.0f, 0.072f});
  // Turned to lie along z and centred at 0.5, the cylinder runs from 0 to 1 in the node's z.
  // Scaling the node then moves the tip and leaves the mouth end where it is.
  mesh(proboscis, MeshShape::Cylinder, {0.0f, 0.0f, 0.5f}, {0.006f, 1.0f, 0.006f},
       look.body * engine::Vec4(0.8f, 0.8f, 0.8f, 1.0f), {90.0f, 0.0f, 0.0f});

  for (int i = 0; i < 6; ++i) {
    const float side = i < 3 ? -1.0f : 1.0f;
    // Gives 0.022, 0 and -0.022 from the front leg to the rear one.
    const float z = 0.022f - 0.022f * static_cast<float>(i % 3);
    engine::Node& leg = w.create_node(kLegs[i], &model);
    leg.set_local_position({side * 0.02f, -0.022f, z});
    // Front legs splay 25 degrees forwards, middle ones go straight out and rear ones 25 degrees
    // backwards. The side factor mirrors the turn, since the left legs point along -x.
    leg.set_local_euler({0.0f, side * (static_cast<float>(i % 3) - 1.0f) * 25.0f, 0.0f});
    // Out and down from the body, then down to the foot.
    mesh(leg, MeshShape::Cylinder, {side * 0.03f, -0.017f, 0.0f}, {0.005f, 0.07f, 0.005f},
         look.body, {0.0f, 0.0f, side * 60.0f});
    // The upper end of this part, near (0.057, -0.026), overlaps the outer end of the first, near
    // (0.060, -0.035), so the knee shows no gap.
    mesh(leg, MeshShape::Cylinder, {side * 0.064f, -0.058f, 0.0f}, {0.004f, 0.065f, 0.004f},
         look.stripes * engine::Vec4(0.9f, 0.9f, 0.9f, 1.0f), {0.0f, 0.0f, side * 12.0f});
  }

  for (float side : {-1.0f, 1.0f}) {
    engine::Node& wing = w.create_node(side < 0 ? "WingL" : "WingR", &model);
    // The node sits at the wing's root and the mesh is shifted outwards by about half its length,
    // so the flap swings the wing from the body and not about its middle.
    wing.set_local_position({side * 0.016f, 0.03f, -0.005f});
    mesh(wing, MeshShape::Sphere, {side * 0.068f, 0.0f, -0.018f}, {0.135f, 0.005f, 0.052f},
         look.wings, {0.0f, -side * 14.0f, 0.0f});
  }
}

// The skin's colours on the model's materials, by name.
void colour_model(engine::Node& model, const SkinLook& look) {
  // These names must match the materials in the model file. The abdomen has a material of its own
  // but wears the body's colour.
  const std::pair<const char*, engine::Vec4> colours[] = {{"Body", look.body},
                                                          {"Abdomen", look.body},
                                                          {"Stripes", look.stripes},
                                                          {"Eyes", look.eyes},
                                                          {"Wings", look.wings}};
  for (const auto& [material, colour] : colours)
    engine::set_material_color(model, material, engine::linear_from_srgb(colour));
}

}  // namespace

engine::Node& build_mosquito_model(engine::World& w, engine::Node& parent, std::size_t skin,
                                   bool with_animator) {
  // The remainder keeps an index past the last skin inside the table by wrapping it round to the
  // first.
  const SkinLook& look = skin_looks()[skin % kSkinCount];
  engine::Node& model = w.create_node("Model" + look.name, &parent);
  if (const engine::ModelRef file = game_model(kMosquitoModel)) {
    engine::instantiate_model(w, *file, model);
    colour_model(model, look);
    // The blob shadow follows the same rule as on the primitives: the body draws it, and only on a
    // mosquito that has an animator. A file without a "Body" child skips this step.
    if (engine::Node* body = model.find_child("Body"))
      if (auto* renderer = body->get_component<engine::ModelRenderer>())
        renderer->blob_shadow = with_animator;
  } else {
    build_primitives(w, model, look, with_animator);
  }

  // Without an animator neither clip plays, and the model keeps the pose it was built in.
  if (with_animator) {
    auto& animator = model.add_component<engine::Animator>();
    animator.default_clip = flap_clip();
    animator.rules.push_back({"isDeath", death_clip()});
  }
  return model;
}

}  // namespace content
