/*
 * Builds one body as a tree of joint nodes with primitive meshes hung on them, coloured from a
 * HumanLook. look_for() picks the colours by index; build_body() makes the variant's root, lets
 * BodyBuilder create the joints in the given rest pose, then passes the builder to one function
 * per outfit or to the skeleton. Meshes are placed in the space of their joint, so turning a joint
 * carries everything below it. The joints have to exist before the first mesh is added, which the
 * builder's constructor sees to.
 */
#include "content/humans/human_body.h"

#include <array>
#include <cstring>

#include "content/kit/mesh_parts.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace content {

namespace {

using engine::MeshShape;
using engine::Vec3;
using engine::Vec4;

const std::array<unsigned, 6> kSkins{0xf2c7a5, 0xe0a878, 0xc68642, 0x8d5524, 0xf6d3bd, 0xa86b45};
const std::array<unsigned, 6> kHair{0x3b2417, 0x121212, 0xb5843c, 0x6b3e1f, 0x8a8a8a, 0xc0392b};
const std::array<unsigned, 7> kTops{0x2e86de, 0xe74c3c, 0x27ae60, 0xf39c12,
                                    0x8e44ad, 0x16a085, 0xf5f5f5};
const std::array<unsigned, 5> kBottoms{0x34495e, 0x2c3e50, 0x7f8c8d, 0x5d4037, 0x1f3a60};
const std::array<unsigned, 4> kShoes{0x222222, 0xf0f0f0, 0x6d4c41, 0xb71c1c};
const std::array<unsigned, 5> kAccents{0xc0392b, 0x2980b9, 0xf1c40f, 0x8e44ad, 0x1abc9c};

// Index times stride, wrapped into the palette. The second modulo keeps a negative index in range:
// index -1 with stride 3 and 7 colours gives -3, then 4. A stride that shares no factor with the
// palette's size reaches every colour before repeating; one that does would skip some.
template <std::size_t N>
Vec4 pick(const std::array<unsigned, N>& palette, int index, int stride) {
  const int i =
      ((index * stride) % static_cast<int>(N) + static_cast<int>(N)) % static_cast<int>(N);
  return rgb(palette[static_cast<std::size_t>(i)]);
}

const Vec4 kEyeWhite = rgb(0xffffff);
const Vec4 kPupil = rgb(0x1b1b24);
const Vec4 kMouth = rgb(0x9c3d3d);
const Vec4 kBone = rgb(0xf1ead8);
const Vec4 kSocket = rgb(0x2a2320);

class BodyBuilder {
 public:
  BodyBuilder(engine::World& w, engine::Node& root, const rig::Pose& rest) : w_(w) {
    // A parent has to come before its children in the Joint enum: joints_ is filled in that order
    // and the parent's entry is dereferenced here, so a child listed first would meet a null
    // pointer.
    for (int j = 0; j < rig::kJointCount; ++j) {
      const auto joint = static_cast<rig::Joint>(j);
      engine::Node& parent = joint == rig::Hips ? root : *joints_[rig::parent_of(joint)];
      engine::Node& node = w.create_node(rig::joint_name(joint), &parent);
      // Only the hips take their place from the pose. The other joints keep the rig's fixed
      // offsets, so one pose differs from another by rotations and the hips' position alone.
      node.set_local_position(joint == rig::Hips ? rest.hips : rig::joint_offset(joint));
      node.set_local_euler(rest.euler[j]);
      joints_[j] = &node;
    }
  }

  engine::Node& mesh(rig::Joint joint, MeshShape shape, Vec3 at, Vec3 size, Vec4 color,
                     Vec3 turn = Vec3{0.0f}, bool shadow = false) {
    MeshLook look;
    look.color = color;
    look.shadow = shadow;
    return add_mesh(w_, *joints_[joint], "Mesh", shape, at, size, look, turn);
  }

  // Both arms or both legs, mirrored in x.
  void pair(rig::Joint left, rig::Joint right, MeshShape shape, Vec3 at, Vec3 size, Vec4 color) {
    mesh(left, shape, at, size, color);
    mesh(right, shape, {-at.x, at.y, at.z}, size, color);
  }

  void face(const HumanLook& look) {
    mesh(rig::Neck, MeshShape::Cylinder, {0.0f, 0.02f, 0.0f}, {0.095f, 0.1f, 0.095f}, look.skin);
    mesh(rig::Head, MeshShape::Sphere, {0.0f, 0.12f, 0.0f}, {0.215f, 0.25f, 0.23f}, look.skin);
    mesh(rig::Head, MeshShape::Sphere, {0.0f, 0.105f, 0.115f}, {0.038f, 0.05f, 0.04f},
         look.skin * Vec4(0.93f, 0.88f, 0.86f, 1.0f));
    // One face per state under the head, exactly one of them shown by the game.
    engine::Node& head = *joints_[rig::Head];
    // Like mesh(), but it hangs the part on a face node instead of a joint, so switching that node
    // hides eyes and mouth together while the head and nose stay visible.
    auto part = [&](engine::Node& face, MeshShape shape, Vec3 at, Vec3 size, Vec4 color,
                    Vec3 turn = Vec3{0.0f}) {
      MeshLook l;
      l.color = color;
      add_mesh(w_, face, "Mesh", shape, at, size, l, turn);
    };
    engine::Node& awake = w_.create_node("FaceAwake", &head);
    for (float side : {-1.0f, 1.0f}) {
      part(awake, MeshShape::Sphere, {side * 0.046f, 0.145f, 0.106f}, {0.044f, 0.042f, 0.024f},
           kEyeWhite);
      // The pupil is centred 0.011 in front of the white; at the same depth the larger white
      // sphere would swallow it.
      part(awake, MeshShape::Sphere, {side * 0.046f, 0.145f, 0.117f}, {0.022f, 0.024f, 0.012f},
           kPupil);
    }
    part(awake, MeshShape::Box, {0.0f, 0.06f, 0.101f}, {0.06f, 0.012f, 0.014f}, kMouth);

    // Asleep: closed lids, a small calm mouth.
    engine::Node& asleep = w_.create_node("FaceAsleep", &head);
    for (float side : {-1.0f, 1.0f})
      part(asleep, MeshShape::Box, {side * 0.046f, 0.14f, 0.112f}, {0.04f, 0.008f, 0.012f}, kPupil);
    part(asleep, MeshShape::Box, {0.0f, 0.062f, 0.101f}, {0.04f, 0.01f, 0.014f}, kMouth);

    // Bitten: eyes squeezed shut into chevrons, the mouth open in an "ow".
    engine::Node& wince = w_.create_node("FaceWince", &head);
    for (float side : {-1.0f, 1.0f}) {
      // The upper bar turns one way and the lower bar the other, so they meet at one end.
      // Multiplying the angle by side mirrors the chevron from one eye to the other.
      part(wince, MeshShape::Box, {side * 0.046f, 0.152f, 0.113f}, {0.042f, 0.009f, 0.012f}, kPupil,
           {0.0f, 0.0f, side * 25.0f});
      part(wince, MeshShape::Box, {side * 0.046f, 0.138f, 0.113f}, {0.042f, 0.009f, 0.012f}, kPupil,
           {0.0f, 0.0f, -side * 25.0f});
    }
    part(wince, MeshShape::Sphere, {0.0f, 0.058f, 0.1f}, {0.04f, 0.034f, 0.02f}, kMouth);

    // Drained: crossed-out eyes, a flat mouth.
    engine::Node& drained = w_.create_node("FaceDrained", &head);
    for (float side : {-1.0f, 1.0f})
      for (float turn : {45.0f, -45.0f})
        part(drained, MeshShape::Box, {side * 0.046f, 0.145f, 0.113f}, {0.046f, 0.009f, 0.012f},
             kPupil, {0.0f, 0.0f, turn});
    part(drained, MeshShape::Box, {0.0f, 0.06f, 0.101f}, {0.07f, 0.008f, 0.014f}, kPupil);
    asleep.set_active(false);
    wince.set_active(false);
    drained.set_active(false);
  }

  void hands_and_forearms(const HumanLook& look, Vec4 forearm) {
    pair(rig::ElbowL, rig::ElbowR, MeshShape::Capsule, {0.0f, -0.13f, 0.0f},
         {0.085f, 0.27f, 0.085f}, forearm);
    pair(rig::ElbowL, rig::ElbowR, MeshShape::Sphere, {0.0f, -0.29f, 0.008f},
         {0.085f, 0.11f, 0.065f}, look.skin);
  }

  // The shoes hang on the knee joints and so follow the shins rigidly. Their boxes are set 0.045
  // forward, towards +z where the face is, to make the toes.
  void legs(Vec4 thigh, Vec4 shin, Vec4 shoes) {
    pair(rig::HipL, rig::HipR, MeshShape::Capsule, {0.0f, -0.21f, 0.0f}, {0.15f, 0.46f, 0.15f},
         thigh);
    pair(rig::KneeL, rig::KneeR, MeshShape::Capsule, {0.0f, -0.21f, 0.0f}, {0.12f, 0.44f, 0.12f},
         shin);
    pair(rig::KneeL, rig::KneeR, MeshShape::Box, {0.0f, -0.445f, 0.045f}, {0.115f, 0.075f, 0.25f},
         shoes);
  }

 private:
  engine::World& w_;
  std::array<engine::Node*, rig::kJointCount> joints_{};
};

void casual(BodyBuilder& b, const HumanLook& look, bool shadow) {
  b.mesh(rig::Spine, MeshShape::Box, {0.0f, 0.27f, 0.0f}, {0.38f, 0.52f, 0.22f}, look.top,
         Vec3{0.0f}, shadow);
  b.mesh(rig::Hips, MeshShape::Box, {0.0f, -0.02f, 0.0f}, {0.36f, 0.16f, 0.22f}, look.bottom);
  b.face(look);
  // Wider and deeper than the head but flatter, and set higher and slightly back, so the hair caps
  // the skull and leaves the mouth bare.
  b.mesh(rig::Head, MeshShape::Sphere, {0.0f, 0.165f, -0.012f}, {0.232f, 0.2f, 0.245f}, look.hair);
  b.pair(rig::ShoulderL, rig::ShoulderR, MeshShape::Capsule, {0.0f, -0.12f, 0.0f},
         {0.105f, 0.27f, 0.105f}, look.top);
  b.hands_and_forearms(look, look.skin);
  b.legs(look.bottom, look.bottom, look.shoes);
}

void dress(BodyBuilder& b, const HumanLook& look, bool shadow) {
  const Vec4 dress = look.accent;
  b.mesh(rig::Spine, MeshShape::Box, {0.0f, 0.28f, 0.0f}, {0.34f, 0.5f, 0.2f}, dress, Vec3{0.0f},
         shadow);
  // The skirt: a cone with its tip hidden in the waist.
  b.mesh(rig::Hips, MeshShape::Cone, {0.0f, -0.16f, 0.0f}, {0.52f, 0.56f, 0.42f}, dress);
  b.face(look);
  b.mesh(rig::Head, MeshShape::Sphere, {0.0f, 0.165f, -0.015f}, {0.24f, 0.21f, 0.25f}, look.hair);
  b.mesh(rig::Head, MeshShape::Box, {0.0f, 0.02f, -0.09f}, {0.22f, 0.3f, 0.07f}, look.hair);
  b.pair(rig::ShoulderL, rig::ShoulderR, MeshShape::Capsule, {0.0f, -0.14f, 0.0f},
         {0.09f, 0.3f, 0.09f}, look.skin);
  b.hands_and_forearms(look, look.skin);
  b.legs(look.skin, look.skin, look.shoes);
}

void suit(BodyBuilder& b, const HumanLook& look, bool shadow) {
  // The trouser colour at 70 percent, with alpha kept by the factor of 1. Sleeves, hips and legs
  // share this shade, so look.top and look.shoes play no part in a suit.
  const Vec4 jacket = look.bottom * Vec4(0.7f, 0.7f, 0.7f, 1.0f);
  b.mesh(rig::Spine, MeshShape::Box, {0.0f, 0.27f, 0.0f}, {0.4f, 0.53f, 0.23f}, jacket, Vec3{0.0f},
         shadow);
  // The shirt front is centred at z 0.105 and the tie at 0.125, each layer further forward so that
  // it shows over the one behind.
  b.mesh(rig::Spine, MeshShape::Box, {0.0f, 0.42f, 0.105f}, {0.12f, 0.2f, 0.03f}, rgb(0xf4f4f4));
  b.mesh(rig::Spine, MeshShape::Box, {0.0f, 0.36f, 0.125f}, {0.045f, 0.26f, 0.02f}, look.accent);
  b.mesh(rig::Hips, MeshShape::Box, {0.0f, -0.02f, 0.0f}, {0.37f, 0.16f, 0.23f}, jacket);
  b.face(look);
  // Short hair at the sides and back, and a moustache.
  b.mesh(rig::Head, MeshShape::Sphere, {0.0f, 0.14f, -0.03f}, {0.225f, 0.17f, 0.21f}, look.hair);
  b.mesh(rig::Head, MeshShape::Box, {0.0f, 0.08f, 0.113f}, {0.07f, 0.018f, 0.015f}, look.hair);
  b.pair(rig::ShoulderL, rig::ShoulderR, MeshShape::Capsule, {0.0f, -0.14f, 0.0f},
         {0.11f, 0.31f, 0.11f}, jacket);
  b.hands_and_forearms(look, jacket);
  b.legs(jacket, jacket, rgb(0x1a1a1a));
}

// Takes neither look nor shadow: every skeleton has the same bone colour and casts no blob shadow.
// It hangs on the same joints as the outfits, so clips that address joints by path fit it too.
void skeleton(BodyBuilder& b) {
  b.mesh(rig::Spine, MeshShape::Cylinder, {0.0f, 0.27f, -0.06f}, {0.05f, 0.54f, 0.05f}, kBone);
  // The ribs narrow downwards: 0.32 wide at y 0.4, 0.288 at 0.32 and 0.256 at 0.24.
  for (float y : {0.24f, 0.32f, 0.4f})
    b.mesh(rig::Spine, MeshShape::Box, {0.0f, y, 0.0f}, {0.32f - (0.4f - y) * 0.4f, 0.035f, 0.19f},
           kBone);
  b.mesh(rig::Spine, MeshShape::Box, {0.0f, 0.47f, 0.0f}, {0.42f, 0.035f, 0.08f}, kBone);
  b.mesh(rig::Hips, MeshShape::Box, {0.0f, -0.02f, 0.0f}, {0.3f, 0.1f, 0.15f}, kBone);
  b.mesh(rig::Neck, MeshShape::Cylinder, {0.0f, 0.02f, -0.02f}, {0.04f, 0.1f, 0.04f}, kBone);
  b.mesh(rig::Head, MeshShape::Sphere, {0.0f, 0.13f, 0.0f}, {0.2f, 0.22f, 0.21f}, kBone);
  b.mesh(rig::Head, MeshShape::Box, {0.0f, 0.035f, 0.035f}, {0.13f, 0.05f, 0.12f}, kBone);
  for (float side : {-1.0f, 1.0f})
    b.mesh(rig::Head, MeshShape::Sphere, {side * 0.045f, 0.135f, 0.085f}, {0.05f, 0.055f, 0.03f},
           kSocket);
  b.mesh(rig::Head, MeshShape::Sphere, {0.0f, 0.09f, 0.1f}, {0.025f, 0.03f, 0.02f}, kSocket);
  b.pair(rig::ShoulderL, rig::ShoulderR, MeshShape::Capsule, {0.0f, -0.14f, 0.0f},
         {0.04f, 0.3f, 0.04f}, kBone);
  b.pair(rig::ElbowL, rig::ElbowR, MeshShape::Capsule, {0.0f, -0.13f, 0.0f},
         {0.035f, 0.27f, 0.035f}, kBone);
  b.pair(rig::ElbowL, rig::ElbowR, MeshShape::Sphere, {0.0f, -0.29f, 0.0f}, {0.06f, 0.08f, 0.03f},
         kBone);
  b.pair(rig::HipL, rig::HipR, MeshShape::Capsule, {0.0f, -0.21f, 0.0f}, {0.05f, 0.45f, 0.05f},
         kBone);
  b.pair(rig::KneeL, rig::KneeR, MeshShape::Capsule, {0.0f, -0.21f, 0.0f}, {0.045f, 0.43f, 0.045f},
         kBone);
  b.pair(rig::KneeL, rig::KneeR, MeshShape::Box, {0.0f, -0.44f, 0.04f}, {0.07f, 0.04f, 0.2f},
         kBone);
}

}  // namespace

// No stride shares a factor with its palette's size, so two consecutive indices differ in every
// part. Index 1, for instance, takes skin 1, hair 5, top 3, bottom 2, shoes 3 and accent 2. Skin
// and hair both repeat after 6, so a given skin comes with the same hair each time; bottom and
// accent are tied in the same way after 5.
HumanLook look_for(int index) {
  HumanLook look;
  look.skin = pick(kSkins, index, 1);
  look.hair = pick(kHair, index, 5);
  look.top = pick(kTops, index, 3);
  look.bottom = pick(kBottoms, index, 2);
  look.shoes = pick(kShoes, index, 3);
  look.accent = pick(kAccents, index, 2);
  return look;
}

engine::Node& build_body(engine::World& w, engine::Node& parent, const char* variant,
                         const HumanLook& look, const rig::Pose& rest, bool shadow) {
  engine::Node& root = w.create_node(variant, &parent);
  BodyBuilder b(w, root, rest);
  // Variants are matched by their text, and a name that is none of the three outfits gets the
  // skeleton, so a misspelt variant yields bones and no error.
  if (std::strcmp(variant, "BodyCasual") == 0)
    casual(b, look, shadow);
  else if (std::strcmp(variant, "BodyDress") == 0)
    dress(b, look, shadow);
  else if (std::strcmp(variant, "BodySuit") == 0)
    suit(b, look, shadow);
  else
    skeleton(b);
  return root;
}

}  // namespace content
