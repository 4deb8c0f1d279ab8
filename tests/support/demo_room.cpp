/*
 * Builds a demo scene from primitive meshes: a furnished room, one to eight people, a mosquito
 * that flies itself, a chasing camera and a play-screen display filled with sample values.
 * build_demo_room assembles the parts in order, and the mosquito has to exist before the camera
 * and the display, since both take references to it. While the scene runs, DemoSteer turns
 * horizontal drags into changes of DemoFlight's heading, DemoFlight moves the mosquito in its
 * update, and DemoChase eases the camera after it in its late update. Lengths are in world units
 * and angles in degrees, with the floor at y = 0 and the room centred on x = z = 0.
 */
#include "support/demo_room.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/animation/animation_clip.h"
#include "engine/animation/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/camera.h"
#include "engine/scene/mesh_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/drag_area.h"
#include "engine/ui/image.h"
#include "engine/ui/indicator_overlay.h"
#include "engine/ui/input.h"
#include "engine/ui/slider.h"
#include "engine/ui/target_marker.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"

namespace content {

namespace {

using engine::MeshShape;
using engine::Node;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// The walls stand at x = ±5 and z = ±6. The shell, the wall fittings and DemoFlight's wall test
// are derived from these sizes, but the furniture groups and the people use literal positions, so
// a changed size has to be followed by hand there.
constexpr float kRoomWidth = 10.0f;  // x
constexpr float kRoomHeight = 3.2f;  // y
constexpr float kRoomDepth = 12.0f;  // z

// Takes 0xRRGGBB and scales the channels to 0..1: 0xEADCC8 gives 234/255, 220/255 and 200/255,
// about 0.92, 0.86 and 0.78. Alpha is passed separately, not packed into the number.
Vec4 rgb(int hex, float alpha = 1.0f) {
  return {static_cast<float>((hex >> 16) & 0xff) / 255.0f,
          static_cast<float>((hex >> 8) & 0xff) / 255.0f, static_cast<float>(hex & 0xff) / 255.0f,
          alpha};
}

// The position, scale and rotation are local to the parent. The node is returned so that a caller
// can reach its renderer afterwards, as the unlit and blob-shadow parts do.
Node& mesh(engine::World& w, Node* parent, const std::string& name, MeshShape shape, Vec3 position,
           Vec3 scale, Vec4 colour, Vec3 euler = Vec3(0.0f)) {
  Node& n = w.create_node(name, parent);
  n.set_local_position(position);
  n.set_local_scale(scale);
  n.set_local_euler(euler);
  auto& m = n.add_component<engine::MeshRenderer>();
  m.shape = shape;
  m.color = colour;
  return n;
}

// A node without a renderer, used as the origin for a set of parts. Moving or turning it carries
// its children along; a null parent is used for the mosquito, which has no node above it.
Node& group(engine::World& w, Node* parent, const std::string& name, Vec3 position,
            Vec3 euler = Vec3(0.0f)) {
  Node& n = w.create_node(name, parent);
  n.set_local_position(position);
  n.set_local_euler(euler);
  return n;
}

// The demo's mosquito flies rounds of the room, bobbing; a drag turns it, as the game's steering
// will, so the pointer's axis scale can be felt.
class DemoFlight : public engine::Component {
 public:
  // World units per second, since update multiplies it by the frame time.
  float speed = 1.6f;
  float heading = 0.0f;  // degrees about Y
  // Adds to the heading without touching the node; the next update applies it on top of the
  // automatic turn, so a drag bends the flight path but does not replace it.
  void turn(float degrees) { heading += degrees; }

 protected:
  void update() override {
    const float dt = world().time().delta();
    const Vec3 p = node().position();
    // Steer back towards the middle when near a wall, else a gentle curve.
    const Vec3 to_centre = Vec3(0.0f, 0.0f, 0.5f) - Vec3(p.x, 0.0f, p.z);
    // Still last frame's direction, because the new heading is not written to the node until
    // further down.
    const Vec3 ahead = node().forward();
    // The sign of this flat cross product tells which side the centre lies on. Facing +Z with the
    // centre towards +X gives 0 * 0 - 1 * 1 = -1, so the heading then increases.
    const float side = ahead.x * to_centre.z - ahead.z * to_centre.x;
    // With the 10 by 12 room this becomes true beyond |x| = 3.4 or |z| = 4.4, which leaves 1.6
    // units in which to turn.
    const bool near_wall =
        std::abs(p.x) > kRoomWidth * 0.5f - 1.6f || std::abs(p.z) > kRoomDepth * 0.5f - 1.6f;
    // The rates are degrees per second. A side of exactly zero takes the +70 branch, so a mosquito
    // flying straight away from the centre still turns instead of carrying on into the wall.
    heading += (near_wall ? (side > 0.0f ? -70.0f : 70.0f) : 14.0f) * dt;
    const auto t = static_cast<float>(world().time().time());
    // Swings between 1.17 and 1.53, one full bob taking 2π / 1.3, about 4.8 seconds.
    const float height = 1.35f + 0.18f * std::sin(t * 1.3f);
    // The cosine is the slope of the sine used for the height, so the pitch is strongest in
    // mid-climb and zero at the top and bottom of the bob. This has to come before the step below,
    // which reads forward() and should follow the new heading.
    node().set_local_euler({-6.0f * std::cos(t * 1.3f), heading, 0.0f});
    Vec3 next = p + node().forward() * speed * dt;
    // Replaces the height that the pitched forward vector would give, so pitch errors cannot build
    // up and drift the mosquito away from its band.
    next.y = height;
    node().set_position(next);
  }
};

// Steering area of the demo: horizontal drags turn the mosquito.
class DemoSteer : public engine::Component {
 public:
  // Set by build_play_screen. When it yields null, a drag does nothing.
  engine::Ref<DemoFlight> flight;

 protected:
  // Scales pointer motion by the smoothed frame time: a motion of 2 at a delta of 0.016 turns the
  // heading by 10 * 2 * 0.016 = 0.32 degrees.
  void on_drag() override {
    if (DemoFlight* f = flight.get())
      f->turn(10.0f * world().input().motion_x() * world().time().smooth_delta());
  }
};

// Keeps the camera behind and above the mosquito, looking a little ahead of it.
class DemoChase : public engine::Component {
 public:
  // Set by build_demo_room; the camera stays where it is while this yields null.
  engine::Ref<Node> target;

 protected:
  void late_update() override {
    Node* t = target.get();
    if (!t) return;
    const Vec3 back = t->rotation() * Vec3(0.0f, 0.0f, -1.0f);
    // Dropping y keeps the bobbing pitch from swinging the camera up and down. The small added
    // vector keeps the length above zero when the target points straight up or down, where
    // normalize would otherwise divide by zero.
    const Vec3 flat = glm::normalize(Vec3(back.x, 0.0f, back.z) + Vec3(1e-4f));
    const Vec3 wanted = t->position() + flat * 1.5f + Vec3(0.0f, 0.55f, 0.0f);
    // Exponential easing, so the follow speed does not depend on the frame rate. A step of 1/60 s
    // closes about 9.5% of the gap and one of 1/30 s about 18.1%, the same as two of the shorter
    // steps; a zero delta moves nothing.
    const float k = 1.0f - std::exp(-world().time().delta() * 6.0f);
    const Vec3 p = node().position() + (wanted - node().position()) * k;
    node().set_position(p);
    // flat points backwards, so subtracting it aims at a spot 1.2 units in front of the mosquito.
    node().look_at(t->position() - flat * 1.2f + Vec3(0.0f, 0.05f, 0.0f));
  }
};

// A single rotation track that goes to the second pose and back. The path names a node below the
// one carrying the player, so it has to match that child's name.
engine::ClipRef rocking_clip(const std::string& name, const std::string& path, Vec3 from, Vec3 to,
                             float length) {
  auto clip = std::make_shared<engine::AnimationClip>();
  clip->name = name;
  clip->length = length;
  // The last key repeats the first, so playing the clip again starts without a jump.
  clip->tracks.push_back(
      {path, engine::Channel::Rotation, {{0.0f, from}, {length * 0.5f, to}, {length, from}}});
  return clip;
}

void build_shell(engine::World& w, Node* room) {
  // One box seen from inside: the camera that slips out through a wall still looks in.
  auto& shell = mesh(w, room, "Walls", MeshShape::Box, {0, kRoomHeight * 0.5f, 0},
                     {kRoomWidth, kRoomHeight, kRoomDepth}, rgb(0xEADCC8));
  shell.get_component<engine::MeshRenderer>()->inside_only = true;
  // Floor planks in two shades, lifted clear of the shell's own floor face.
  const int planks = 10;
  for (int i = 0; i < planks; ++i) {
    // Centre of plank i: with ten planks across 10 units, the first sits at -5 + 10 * 0.5 / 10 =
    // -4.5 and the last at 4.5.
    const float x = -kRoomWidth * 0.5f + kRoomWidth * (static_cast<float>(i) + 0.5f) / planks;
    mesh(w, room, "Plank", MeshShape::Plane, {x, 0.004f, 0}, {kRoomWidth / planks, 1, kRoomDepth},
         i % 2 ? rgb(0xB07A4A) : rgb(0xA26E42));
  }
  // Turned half round about X so that it faces down, and set 0.004 below the shell's top face so
  // that the two do not coincide.
  mesh(w, room, "Ceiling", MeshShape::Plane, {0, kRoomHeight - 0.004f, 0},
       {kRoomWidth, 1, kRoomDepth}, rgb(0xF6F1EA), {180, 0, 0});
  const Vec4 skirt = rgb(0xFFFFFF);
  // The offsets are half the strip's own size: 0.02 in from the wall puts its back flush with it,
  // and a centre at 0.06 rests its 0.12 height on the floor.
  mesh(w, room, "Skirting", MeshShape::Box, {0, 0.06f, kRoomDepth * 0.5f - 0.02f},
       {kRoomWidth, 0.12f, 0.04f}, skirt);
  mesh(w, room, "Skirting", MeshShape::Box, {0, 0.06f, -kRoomDepth * 0.5f + 0.02f},
       {kRoomWidth, 0.12f, 0.04f}, skirt);
  mesh(w, room, "Skirting", MeshShape::Box, {kRoomWidth * 0.5f - 0.02f, 0.06f, 0},
       {0.04f, 0.12f, kRoomDepth}, skirt);
  mesh(w, room, "Skirting", MeshShape::Box, {-kRoomWidth * 0.5f + 0.02f, 0.06f, 0},
       {0.04f, 0.12f, kRoomDepth}, skirt);
  // A window with the sky behind it on the far wall, a door on the left one.
  Node& window = group(w, room, "Window", {1.6f, 1.7f, kRoomDepth * 0.5f - 0.03f});
  mesh(w, &window, "Sky", MeshShape::Box, {0, 0, 0}, {2.2f, 1.3f, 0.02f}, rgb(0xA9D8F5))
      .get_component<engine::MeshRenderer>()
      ->unlit = true;
  // The outer uprights sit at ±1.12, straddling the edges of the sky panel at ±1.1, and the middle
  // one divides the window.
  for (float x : {-1.12f, 0.0f, 1.12f})
    mesh(w, &window, "Frame", MeshShape::Box, {x, 0, -0.02f}, {0.08f, 1.4f, 0.06f}, rgb(0xFFFFFF));
  for (float y : {-0.67f, 0.67f})
    mesh(w, &window, "Frame", MeshShape::Box, {0, y, -0.02f}, {2.32f, 0.08f, 0.06f}, rgb(0xFFFFFF));
  mesh(w, &window, "Sill", MeshShape::Box, {0, -0.72f, -0.1f}, {2.5f, 0.06f, 0.22f}, rgb(0xFFFFFF));
  // The group is centred at 1.05, half the leaf's 2.1 height, so the door reaches down to the
  // floor.
  Node& door = group(w, room, "Door", {-kRoomWidth * 0.5f + 0.03f, 1.05f, -3.5f});
  mesh(w, &door, "Leaf", MeshShape::Box, {0, 0, 0}, {0.05f, 2.1f, 0.95f}, rgb(0x8A5A36));
  mesh(w, &door, "Handle", MeshShape::Sphere, {0.06f, 0, 0.35f}, {0.07f, 0.07f, 0.07f},
       rgb(0xD8C070));
}

// Groups standing pieces around origins on the floor, with parts placed in local coordinates, so a
// piece moves by changing one vector. The bed, sofa and desk chair have people placed on them by
// literal positions in build_humans; move those along with the furniture.
void build_furniture(engine::World& w, Node* room) {
  const Vec4 wood = rgb(0x7B4E2D), light_wood = rgb(0xC89B6A);
  // Bed against the far wall, on the left.
  Node& bed = group(w, room, "Bed", {-2.6f, 0, 4.3f});
  // A box is scaled by its full size, so a centre at half the height stands it on the floor. The
  // mattress then spans 0.40 to 0.64, directly on top of this frame.
  mesh(w, &bed, "Frame", MeshShape::Box, {0, 0.2f, 0}, {2.0f, 0.4f, 2.6f}, wood);
  mesh(w, &bed, "Mattress", MeshShape::Box, {0, 0.52f, 0}, {1.9f, 0.24f, 2.5f}, rgb(0xF4F4F0));
  mesh(w, &bed, "Blanket", MeshShape::Box, {0, 0.6f, -0.38f}, {1.96f, 0.12f, 1.8f}, rgb(0x4A78C8));
  mesh(w, &bed, "Pillow", MeshShape::Box, {0, 0.7f, 0.9f}, {1.2f, 0.14f, 0.45f}, rgb(0xFFFFFF));
  mesh(w, &bed, "Headboard", MeshShape::Box, {0, 0.7f, 1.33f}, {2.1f, 1.4f, 0.1f}, wood);
  // Night stand and lamp.
  Node& stand = group(w, room, "NightStand", {-0.95f, 0, 5.3f});
  mesh(w, &stand, "Body", MeshShape::Box, {0, 0.3f, 0}, {0.6f, 0.6f, 0.5f}, light_wood);
  // Cylinders are placed as if the y scale were half the height: 0.64 - 0.04 = 0.60, the top of
  // the stand. The table legs, mug and plant pot follow the same rule.
  mesh(w, &stand, "LampBase", MeshShape::Cylinder, {0, 0.64f, 0}, {0.16f, 0.04f, 0.16f},
       rgb(0x444444));
  mesh(w, &stand, "LampPole", MeshShape::Cylinder, {0, 0.85f, 0}, {0.04f, 0.2f, 0.04f},
       rgb(0x444444));
  mesh(w, &stand, "LampShade", MeshShape::Cone, {0, 1.12f, 0}, {0.4f, 0.3f, 0.4f}, rgb(0xFFE7A8))
      .get_component<engine::MeshRenderer>()
      ->unlit = true;
  // Sofa on the right, facing the middle.
  Node& sofa = group(w, room, "Sofa", {4.3f, 0, 0.5f}, {0, 90, 0});
  const Vec4 fabric = rgb(0x2E8C83), cushion = rgb(0x37A598);
  mesh(w, &sofa, "Base", MeshShape::Box, {0, 0.25f, 0}, {2.4f, 0.4f, 0.8f}, fabric);
  // The sofa's quarter turn sends local +Z to world +X, so the back at z = 0.3 ends up at x = 4.6,
  // on the wall side.
  mesh(w, &sofa, "Back", MeshShape::Box, {0, 0.7f, 0.3f}, {2.4f, 0.7f, 0.2f}, fabric);
  mesh(w, &sofa, "ArmL", MeshShape::Box, {-1.15f, 0.45f, 0}, {0.22f, 0.5f, 0.8f}, fabric);
  mesh(w, &sofa, "ArmR", MeshShape::Box, {1.15f, 0.45f, 0}, {0.22f, 0.5f, 0.8f}, fabric);
  for (float x : {-0.52f, 0.52f})
    mesh(w, &sofa, "Cushion", MeshShape::Box, {x, 0.5f, -0.08f}, {1.0f, 0.14f, 0.62f}, cushion);
  // Rug and coffee table in the middle.
  mesh(w, room, "Rug", MeshShape::Plane, {1.2f, 0.008f, 0.5f}, {2.6f, 1, 3.4f}, rgb(0xB8433A));
  // The floor layers are stepped by 0.004: planks at 0.004, rug at 0.008 and this at 0.012. At
  // equal heights the overlapping planes would flicker through one another.
  mesh(w, room, "RugInner", MeshShape::Plane, {1.2f, 0.012f, 0.5f}, {2.1f, 1, 2.9f}, rgb(0xE2B04A));
  Node& table = group(w, room, "CoffeeTable", {1.6f, 0, 0.5f});
  mesh(w, &table, "Top", MeshShape::Box, {0, 0.42f, 0}, {0.9f, 0.06f, 1.5f}, light_wood);
  for (float x : {-0.38f, 0.38f})
    for (float z : {-0.65f, 0.65f})
      mesh(w, &table, "Leg", MeshShape::Cylinder, {x, 0.2f, z}, {0.06f, 0.2f, 0.06f}, wood);
  mesh(w, &table, "Mug", MeshShape::Cylinder, {0.15f, 0.5f, 0.3f}, {0.1f, 0.05f, 0.1f},
       rgb(0xD04040));
  mesh(w, &table, "Book", MeshShape::Box, {-0.1f, 0.47f, -0.3f}, {0.3f, 0.04f, 0.4f}, rgb(0x305090),
       {0, 20, 0});
  // TV on a low stand against the left wall.
  Node& tv = group(w, room, "TV", {-4.55f, 0, 0.5f}, {0, 90, 0});
  mesh(w, &tv, "Stand", MeshShape::Box, {0, 0.25f, 0}, {2.0f, 0.5f, 0.5f}, rgb(0x3A3A40));
  mesh(w, &tv, "Screen", MeshShape::Box, {0, 1.15f, 0.05f}, {1.7f, 1.0f, 0.06f}, rgb(0x15151A));
  mesh(w, &tv, "Picture", MeshShape::Box, {0, 1.15f, 0.015f}, {1.6f, 0.9f, 0.01f}, rgb(0x23456E))
      .get_component<engine::MeshRenderer>()
      ->unlit = true;
  // Bookshelf on the far wall.
  Node& shelf = group(w, room, "Bookshelf", {3.6f, 0, 5.7f});
  mesh(w, &shelf, "Back", MeshShape::Box, {0, 1.0f, 0.18f}, {1.4f, 2.0f, 0.04f}, wood);
  for (float x : {-0.68f, 0.68f})
    mesh(w, &shelf, "Side", MeshShape::Box, {x, 1.0f, 0}, {0.04f, 2.0f, 0.4f}, wood);
  for (float y : {0.02f, 0.62f, 1.22f, 1.98f})
    mesh(w, &shelf, "Board", MeshShape::Box, {0, y, 0}, {1.4f, 0.04f, 0.4f}, wood);
  const int book_colours[] = {0xC0392B, 0x2980B9, 0x27AE60, 0xF1C40F, 0x8E44AD, 0xE67E22};
  // Books shrink by 0.05 per step of (i + row) % 3 while their centres drop by half that, so their
  // bottoms stay on the board. In row 0, a full book spans 0.04 to 0.44 and the next 0.04 to 0.39,
  // and the board's top is at 0.04. The colour index moves on by two per row, so vertical
  // neighbours differ.
  for (int row = 0; row < 3; ++row)
    for (int i = 0; i < 6; ++i)
      mesh(w, &shelf, "Book", MeshShape::Box,
           {-0.5f + 0.19f * static_cast<float>(i),
            0.24f + 0.6f * static_cast<float>(row) - 0.025f * static_cast<float>((i + row) % 3),
            -0.02f},
           {0.14f, 0.4f - 0.05f * static_cast<float>((i + row) % 3), 0.3f},
           rgb(book_colours[(i + row * 2) % 6]));
  // A plant in the corner, a desk and chair by the window.
  Node& plant = group(w, room, "Plant", {4.4f, 0, -5.2f});
  mesh(w, &plant, "Pot", MeshShape::Cylinder, {0, 0.25f, 0}, {0.5f, 0.25f, 0.5f}, rgb(0xC0653A));
  mesh(w, &plant, "Leaves", MeshShape::Sphere, {0, 0.85f, 0}, {0.8f, 0.8f, 0.8f}, rgb(0x3F8F3A));
  mesh(w, &plant, "Leaves", MeshShape::Sphere, {0.2f, 1.25f, 0.1f}, {0.55f, 0.55f, 0.55f},
       rgb(0x4FA844));
  Node& desk = group(w, room, "Desk", {1.6f, 0, 5.4f});
  mesh(w, &desk, "Top", MeshShape::Box, {0, 0.75f, 0}, {1.6f, 0.05f, 0.7f}, light_wood);
  for (float x : {-0.75f, 0.75f})
    mesh(w, &desk, "Side", MeshShape::Box, {x, 0.37f, 0}, {0.05f, 0.74f, 0.7f}, light_wood);
  mesh(w, &desk, "Laptop", MeshShape::Box, {0, 0.79f, 0}, {0.45f, 0.02f, 0.32f}, rgb(0x9AA0A8));
  // The seat's top is at 0.45 + 0.03 = 0.48, the hip height build_human uses for a sitting person;
  // the sitter by the desk relies on that match.
  mesh(w, &desk, "Chair", MeshShape::Box, {0, 0.45f, -0.6f}, {0.5f, 0.06f, 0.5f}, rgb(0x303030));
  mesh(w, &desk, "ChairBack", MeshShape::Box, {0, 0.75f, -0.85f}, {0.5f, 0.6f, 0.05f},
       rgb(0x303030));
  mesh(w, &desk, "ChairLeg", MeshShape::Cylinder, {0, 0.22f, -0.6f}, {0.06f, 0.22f, 0.06f},
       rgb(0x606060));
  // Pictures on the walls, a ceiling lamp.
  mesh(w, room, "Picture", MeshShape::Box, {-2.6f, 2.25f, kRoomDepth * 0.5f - 0.03f},
       {1.1f, 0.7f, 0.04f}, rgb(0xE8A33D));
  mesh(w, room, "Picture", MeshShape::Box, {kRoomWidth * 0.5f - 0.03f, 1.9f, 0.5f},
       {0.04f, 0.8f, 1.4f}, rgb(0x5B8BD0));
  mesh(w, room, "CeilingLamp", MeshShape::Sphere, {0, kRoomHeight - 0.2f, 0.5f}, {0.5f, 0.3f, 0.5f},
       rgb(0xFFF4D6))
      .get_component<engine::MeshRenderer>()
      ->unlit = true;
}

// The pose decides more than the legs: Sitting lowers the hips and bends the knees, Sleeping tips
// the upright body onto its back, closes the eyes and leaves out the idle clip, and Standing is
// the one that gets a blob shadow.
enum class Pose { Standing, Sitting, Sleeping };

// Colours as 0xRRGGBB, converted by rgb() in build_human.
struct Look {
  int skin, shirt, pants, hair;
};

// A person from capsules and spheres; its "TargetHuman" child marks it for the indicators.
Node& build_human(engine::World& w, Node* parent, const std::string& name, Pose pose, Vec3 at,
                  float yaw, const Look& look) {
  // The sleeper is the standing figure pitched by -90 degrees, which lays the head towards local
  // -Z with the face up. The yaw of 180 given in build_humans then points the head to +Z, where
  // the bed's pillow is.
  Node& human = group(w, parent, name, at, {pose == Pose::Sleeping ? -90.0f : 0.0f, yaw, 0.0f});
  const Vec4 skin = rgb(look.skin), shirt = rgb(look.shirt), pants = rgb(look.pants),
             hair = rgb(look.hair);
  Node& body = group(w, &human, "Body", {0, 0, 0});
  const bool sitting = pose == Pose::Sitting;
  // The body is measured from this height, so changing it shifts the torso, head, arms and target
  // together. Standing legs are centred at half of it and scaled by half, reaching from 0 to 0.88.
  const float hip = sitting ? 0.48f : 0.88f;
  Node& torso =
      mesh(w, &body, "Torso", MeshShape::Capsule, {0, hip + 0.3f, 0}, {0.42f, 0.32f, 0.26f}, shirt);
  if (pose == Pose::Standing) torso.get_component<engine::MeshRenderer>()->blob_shadow = true;
  // A group of its own so that face, hair, eyes and nose turn as one. The idle clip finds it by
  // the name "Head".
  Node& head = group(w, &body, "Head", {0, hip + 0.74f, 0});
  mesh(w, &head, "Face", MeshShape::Sphere, {0, 0, 0}, {0.25f, 0.27f, 0.25f}, skin);
  mesh(w, &head, "Hair", MeshShape::Sphere, {0, 0.05f, -0.02f}, {0.27f, 0.22f, 0.27f}, hair);
  for (float x : {-0.05f, 0.05f})
    mesh(w, &head, "Eye", MeshShape::Sphere, {x, 0.01f, 0.115f},
         {0.035f, pose == Pose::Sleeping ? 0.01f : 0.035f, 0.02f}, rgb(0x202020));
  mesh(w, &head, "Nose", MeshShape::Sphere, {0, -0.03f, 0.125f}, {0.04f, 0.05f, 0.04f}, skin);
  for (float side : {-1.0f, 1.0f}) {
    mesh(w, &body, "Arm", MeshShape::Capsule, {side * 0.28f, hip + 0.3f, 0}, {0.11f, 0.3f, 0.11f},
         shirt, {0, 0, side * (sitting ? 12.0f : 6.0f)});
    mesh(w, &body, "Hand", MeshShape::Sphere,
         {side * (sitting ? 0.34f : 0.31f), hip + 0.0f, sitting ? 0.05f : 0.0f}, {0.1f, 0.1f, 0.1f},
         skin);
    if (sitting) {
      // Laid along +Z from the hip, the thigh ends near z = 0.54, where the upright shin begins.
      mesh(w, &body, "Thigh", MeshShape::Capsule, {side * 0.1f, hip, 0.26f}, {0.16f, 0.28f, 0.16f},
           pants, {90, 0, 0});
      mesh(w, &body, "Shin", MeshShape::Capsule, {side * 0.1f, hip * 0.5f, 0.54f},
           {0.14f, 0.24f, 0.14f}, pants);
      mesh(w, &body, "Shoe", MeshShape::Box, {side * 0.1f, 0.04f, 0.6f}, {0.12f, 0.08f, 0.24f},
           rgb(0x2A2A2A));
    } else {
      mesh(w, &body, "Leg", MeshShape::Capsule, {side * 0.1f, hip * 0.5f, 0},
           {0.16f, hip * 0.5f, 0.16f}, pants);
      mesh(w, &body, "Shoe", MeshShape::Box, {side * 0.1f, 0.04f, 0.05f}, {0.12f, 0.08f, 0.24f},
           rgb(0x2A2A2A));
    }
  }
  Node& target = group(w, &human, "TargetHuman", {0, hip + 0.45f, 0});
  target.add_component<engine::TargetMarker>();
  if (pose != Pose::Sleeping) {
    auto& player = body.add_component<engine::ClipPlayer>();
    player.add_clip(rocking_clip("Idle", "Head", {4, -8, 0}, {-2, 8, 0},
                                 3.0f + 0.4f * static_cast<float>(name.size() % 3)));
    player.play("Idle");
  }
  return human;
}

void build_humans(engine::World& w, Node* parent, int count) {
  struct Spot {
    Pose pose;
    Vec3 at;
    float yaw;
    Look look;
  };
  // The first entries are used when fewer people are asked for, so the order decides who appears.
  // Heights fit the furniture: a sofa sitter at 0.08 has hips at 0.56, level with the cushion's
  // top at 0.57.
  const Spot spots[] = {
      {Pose::Sleeping, {-2.6f, 0.78f, 3.4f}, 180.0f, {0xF1C27D, 0xE0A030, 0x333A55, 0x3B2414}},
      {Pose::Sitting, {4.38f, 0.08f, 0.0f}, -90.0f, {0xC68642, 0xD04A4A, 0x2F3E5C, 0x1A1A1A}},
      {Pose::Standing, {-1.0f, 0.0f, 1.8f}, 150.0f, {0xFFDBAC, 0x3F9B5A, 0x594A3A, 0xA0522D}},
      {Pose::Standing, {2.4f, 0.0f, 3.6f}, 200.0f, {0x8D5524, 0xF0F0F0, 0x22324A, 0x111111}},
      {Pose::Sitting, {4.38f, 0.08f, 1.05f}, -90.0f, {0xE0AC69, 0x7A52C7, 0x444444, 0x5A3A1A}},
      {Pose::Standing, {-3.4f, 0.0f, -2.0f}, 60.0f, {0xF1C27D, 0x2C7FB8, 0x3A3A3A, 0xD8B25A}},
      {Pose::Sitting, {1.6f, 0.0f, 4.75f}, 0.0f, {0xFFDBAC, 0xE67E22, 0x2F2F3F, 0x2B1B0E}},
      {Pose::Standing, {0.6f, 0.0f, -3.8f}, 10.0f, {0xC68642, 0xC0392B, 0x1F2A44, 0x0F0F0F}},
  };
  // The upper limit is the length of the table above and guards the indexing below, so extend both
  // together. A count of zero or less still gives one person.
  const int n = std::clamp(count, 1, 8);
  for (int i = 0; i < n; ++i)
    build_human(w, parent, "Human" + std::to_string(i + 1), spots[i].pose, spots[i].at,
                spots[i].yaw, spots[i].look);
}

Node& build_mosquito(engine::World& w) {
  Node& mosquito = group(w, nullptr, "Mosquito", {0.0f, 1.35f, -2.5f});
  auto& flight = mosquito.add_component<DemoFlight>();
  flight.heading = 0.0f;
  auto& buzz = mosquito.add_component<engine::AudioSource>();
  buzz.clip = "buzz";
  buzz.loop = true;
  buzz.play_on_enable = true;
  buzz.set_volume(0.3f);
  // Kept apart from the root because DemoFlight rewrites the root's rotation each frame, while the
  // wing clip plays from here with paths relative to this node.
  Node& model = group(w, &mosquito, "Model", {0, 0, 0});
  const Vec4 dark = rgb(0x2B2A2E);
  mesh(w, &model, "Thorax", MeshShape::Sphere, {0, 0, 0}, {0.09f, 0.08f, 0.11f}, dark)
      .get_component<engine::MeshRenderer>()
      ->blob_shadow = true;
  mesh(w, &model, "Abdomen", MeshShape::Capsule, {0, -0.015f, -0.13f}, {0.07f, 0.1f, 0.07f},
       rgb(0x4A3B35), {80, 0, 0});
  mesh(w, &model, "Head", MeshShape::Sphere, {0, 0.01f, 0.08f}, {0.06f, 0.06f, 0.06f}, dark);
  for (float x : {-0.022f, 0.022f})
    mesh(w, &model, "Eye", MeshShape::Sphere, {x, 0.022f, 0.1f}, {0.028f, 0.028f, 0.028f},
         rgb(0xB02020));
  mesh(w, &model, "Proboscis", MeshShape::Cylinder, {0, -0.005f, 0.15f}, {0.008f, 0.05f, 0.008f},
       dark, {100, 0, 0});
  for (float side : {-1.0f, 1.0f}) {
    // The wing node is the hinge, close to the body, and the membrane is offset by half its 0.2
    // span. Turning the hinge therefore swings the tip while the inner end stays in place. The
    // names have to match the tracks of the "Flap" clip.
    Node& wing = group(w, &model, side < 0 ? "WingL" : "WingR", {side * 0.03f, 0.04f, -0.01f});
    mesh(w, &wing, "Membrane", MeshShape::Sphere, {side * 0.1f, 0, -0.04f}, {0.2f, 0.006f, 0.065f},
         rgb(0xD8ECFF, 0.55f), {0, side * 20.0f, 0});
    for (int i = 0; i < 3; ++i) {
      // Gives z = 0.04, 0 and -0.04 for the three pairs of legs, which also lean by -25, 0 and 25
      // degrees.
      const float z = 0.04f - 0.04f * static_cast<float>(i);
      mesh(w, &model, "Leg", MeshShape::Cylinder, {side * 0.07f, -0.07f, z},
           {0.007f, 0.07f, 0.007f}, dark, {static_cast<float>(i - 1) * 25.0f, 0, side * 40.0f});
    }
  }
  auto& flap = model.add_component<engine::ClipPlayer>();
  auto clip = std::make_shared<engine::AnimationClip>();
  clip->name = "Flap";
  // One beat takes 0.12 s, a little over eight beats a second if repeated back to back.
  clip->length = 0.12f;
  clip->tracks.push_back({"WingL",
                          engine::Channel::Rotation,
                          {{0.0f, {0, 0, 35}}, {0.06f, {0, 0, -25}}, {0.12f, {0, 0, 35}}}});
  // The signs are opposite to the left wing's because the wings extend to opposite sides; equal
  // signs would send one tip up as the other went down.
  clip->tracks.push_back({"WingR",
                          engine::Channel::Rotation,
                          {{0.0f, {0, 0, -35}}, {0.06f, {0, 0, 25}}, {0.12f, {0, 0, -35}}}});
  flap.add_clip(clip);
  flap.play("Flap");
  return mosquito;
}

// The play screen's display: level, targets, coins, the blood bar, the bitten human's remaining
// blood, the steering hint and the indicators pointing at the humans.
void build_play_screen(engine::World& w, Node& mosquito, int humans) {
  Node& canvas_node = w.create_node("Canvas");
  canvas_node.add_component<engine::Canvas>();
  Node& play = w.create_node("GamePlay", &canvas_node);
  play.add_component<engine::UiRect>().stretch();
  play.add_component<engine::IndicatorOverlay>();

  // Anchors and pivots are fractions with (0, 0) at the top left. The blood ring's anchor and
  // pivot of (1, 1) with an offset of (-36, -36) keep it 36 units in from the bottom right corner.
  auto element = [&](Node* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                     Vec2 pivot) -> Node& {
    Node& n = w.create_node(name, parent);
    n.add_component<engine::UiRect>().at(anchor, pos, size, pivot);
    return n;
  };
  auto image = [&](Node& n, const std::string& sprite, Vec4 colour) -> engine::Image& {
    auto& img = n.add_component<engine::Image>();
    img.sprite.name = sprite;
    img.color = colour;
    return img;
  };
  auto label = [&](Node& n, const std::string& text, float size, Vec4 colour,
                   engine::TextAlign align) -> engine::Text& {
    auto& t = n.add_component<engine::Text>();
    t.text = text;
    t.font_size = size;
    t.color = colour;
    t.align = align;
    return t;
  };

  Node& steer = element(&play, "DragArea", {0.5f, 0.5f}, {0, 0}, {0, 0}, {0.5f, 0.5f});
  // Replaces the zero size given above, so drags are taken across the whole play area.
  steer.get_component<engine::UiRect>()->stretch();
  steer.add_component<engine::DragArea>();
  steer.add_component<DemoSteer>().flight = mosquito.get_component<DemoFlight>();

  // Top row: the level on the left; below the blood bar, one icon per human to bite.
  Node& level = element(&play, "LevelPanel", {0, 0}, {24, 22}, {210, 58}, {0, 0});
  image(level, "panel", rgb(0x1E1B2E, 0.7f));
  Node& level_text =
      element(&level, "txt_ScreenLevel", {0.5f, 0.5f}, {0, 2}, {190, 50}, {0.5f, 0.5f});
  label(level_text, "Level : 1", 30, rgb(0xFFFFFF), engine::TextAlign::Center);
  Node& grid = element(&play, "TargetGrid", {0, 0}, {24, 150}, {380, 44}, {0, 0});
  // Icon centres are 46 apart for a width of 42, leaving gaps of 4. The eighth is centred at 344
  // and ends at 365, which still fits the 380-wide grid.
  for (int i = 0; i < humans; ++i) {
    Node& icon = element(&grid, "Target" + std::to_string(i), {0, 0.5f},
                         {22.0f + 46.0f * static_cast<float>(i), 0}, {42, 42}, {0.5f, 0.5f});
    image(icon, "circle", rgb(0x1E1B2E, 0.6f));
    Node& face = element(&icon, "Face", {0.5f, 0.5f}, {0, 0}, {30, 30}, {0.5f, 0.5f});
    image(face, "human", i == 0 ? rgb(0x8A8A8A) : rgb(0xFFD54A));
  }

  // Second row, in the middle: the mosquito's blood bar with its drop.
  Node& bar = element(&play, "BloodBar", {0.5f, 0}, {20, 118}, {440, 34}, {0.5f, 0.5f});
  auto& slider = bar.add_component<engine::Slider>();
  // The bar is a display, so pointer input must not move its value.
  slider.interactable = false;
  slider.max = 8.0f;
  slider.set_value_without_notify(3.4f);
  image(bar, "", rgb(0xD81E2C));
  Node& drop = element(&bar, "Drop", {0, 0.5f}, {-6, -2}, {62, 62}, {0.5f, 0.5f});
  image(drop, "blood_drop", rgb(0xFFFFFF)).preserve_aspect = true;

  // Top right: coins and a pause control.
  Node& coins = element(&play, "CoinPanel", {1, 0}, {-100, 22}, {170, 58}, {1, 0});
  image(coins, "panel", rgb(0x1E1B2E, 0.7f));
  Node& coin = element(&coins, "Coin", {0, 0.5f}, {30, 0}, {40, 40}, {0.5f, 0.5f});
  image(coin, "coin", rgb(0xFFFFFF));
  Node& coin_text = element(&coins, "txt_coin", {0, 0.5f}, {58, 2}, {100, 50}, {0, 0.5f});
  label(coin_text, "500", 30, rgb(0xFFE08A), engine::TextAlign::Left);
  Node& pause = element(&play, "btn_pause", {1, 0}, {-24, 22}, {58, 58}, {1, 0});
  image(pause, "button", rgb(0xFF8A3D));
  pause.add_component<engine::Button>();
  Node& pause_icon = element(&pause, "Icon", {0.5f, 0.5f}, {0, -2}, {26, 26}, {0.5f, 0.5f});
  image(pause_icon, "pause", rgb(0xFFFFFF));

  // Bottom right: the bitten human's remaining blood, as a ring that empties.
  Node& human_bar = element(&play, "GO_HumanBloodBar", {1, 1}, {-36, -36}, {96, 96}, {1, 1});
  image(human_bar, "ring", rgb(0x000000, 0.35f));
  // Same size and sprite as its darker parent, so the part of the ring that is not filled shows
  // the parent through.
  Node& fill = element(&human_bar, "HumanBloodBar", {0.5f, 0.5f}, {0, 0}, {96, 96}, {0.5f, 0.5f});
  auto& fill_image = image(fill, "ring", rgb(0xE53935));
  fill_image.fill_method = engine::FillMethod::Radial;
  // A sample level: 0.65 of a full turn is 234 degrees of the ring.
  fill_image.fill_amount = 0.65f;
  Node& heart = element(&human_bar, "Heart", {0.5f, 0.5f}, {0, 2}, {44, 44}, {0.5f, 0.5f});
  image(heart, "heart", rgb(0xFFFFFF)).preserve_aspect = true;

  // Bottom left: the steering hint.
  Node& hint = element(&play, "Control_Instruction", {0, 1}, {28, -28}, {330, 70}, {0, 1});
  image(hint, "panel", rgb(0x1E1B2E, 0.55f));
  Node& hand = element(&hint, "Hand", {0, 0.5f}, {38, 0}, {44, 44}, {0.5f, 0.5f});
  image(hand, "hand", rgb(0xFFFFFF));
  Node& hint_text = element(&hint, "Text", {0, 0.5f}, {72, 2}, {250, 60}, {0, 0.5f});
  label(hint_text, "Drag to steer", 28, rgb(0xFFFFFF), engine::TextAlign::Left).outline = true;
}

}  // namespace

void build_demo_room(engine::World& w, const DemoRoomOptions& options) {
  Node& room = w.create_node("Room");
  build_shell(w, &room);
  // Without furniture the people keep their places and poses, so the sleeper and sitters are built
  // at the same heights.
  if (options.furnished) build_furniture(w, &room);
  Node& humans = w.create_node("Humans");
  build_humans(w, &humans, options.humans);
  Node& mosquito = build_mosquito(w);

  Node& camera_node = w.create_node("Main Camera");
  // The same offsets that DemoChase aims for at heading 0, so the camera starts in its settled
  // place instead of sweeping in.
  camera_node.set_position(mosquito.position() + Vec3(0.0f, 0.55f, -1.5f));
  camera_node.look_at(mosquito.position() + Vec3(0.0f, 0.05f, 1.2f));
  auto& camera = camera_node.add_component<engine::Camera>();
  camera.field_of_view = 60.0f;
  camera.background = rgb(0x20242C);
  camera_node.add_component<DemoChase>().target = mosquito;

  // Repeats the limit in build_humans so that there is one icon per person: a request for 0 gives
  // one of both, and a request for 12 gives eight. Change the two limits together.
  build_play_screen(w, mosquito, std::clamp(options.humans, 1, 8));
}

void register_demo_room(engine::World& world) {
  // No options are passed, so the registered scene is built with the defaults declared for
  // build_demo_room.
  world.register_scene("DemoRoom", [](engine::World& w) { build_demo_room(w); });
}

}  // namespace content
