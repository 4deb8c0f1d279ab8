/*
 * Turns a RoomPlan into a hidden tree of nodes: the shell, the furniture, the player's point, the
 * humans and the obstacles. What is seen and what is solid are kept apart in the shell, where thin
 * inward-facing surfaces are drawn and thick invisible slabs do the blocking. Once all the parts
 * stand, build_room walks the furniture, humans and obstacles to gather the boxes the camera must
 * mind. The returned RoomNodes holds pointers into the tree, which the world owns.
 */
#include "content/scenes/room_builder.h"

#include <cmath>
#include <memory>
#include <string>

#include "content/humans/human_builder.h"
#include "content/kit/mesh_parts.h"
#include "content/kit/tuning.h"
#include "content/rooms/part_builder.h"
#include "content/rooms/piece_model.h"
#include "content/rooms/shell_mesh.h"
#include "engine/model/model_renderer.h"
#include "engine/physics/collider.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "game/humans/RandomHumanScript.h"
#include "game/humans/RandomObstaclsScript.h"

namespace content {

namespace {

using engine::Vec3;

// A surface seen from inside the room only: a plane facing `inward`, so from outside (where the
// trailing camera may swing for a moment) it is not drawn and the room stays in view. With a mesh
// it draws that (a unit plane like the primitive's, coloured by its vertices) in place of the flat
// colour.
void surface(engine::World& w, engine::Node& parent, const std::string& name, const Vec3& at,
             const Vec3& inward, float width, float height, const engine::Vec4& color,
             bool unlit = false, std::shared_ptr<const engine::MeshGeometry> look = nullptr) {
  // The plane faces its own +Y, so the rotation sends +Y to inward and the plane's z to along. For
  // a wall along is up, which makes height run up the wall. For the floor and the ceiling inward
  // is itself vertical (its y is 1 or -1, past the 0.5 test), and up would be parallel to it and
  // leave the turn undefined, so forward is used.
  engine::Node& n = w.create_node(name, &parent);
  n.set_local_position(at);
  const Vec3 along = std::abs(inward.y) > 0.5f ? engine::kForward : engine::kUp;
  n.set_local_rotation(engine::look_rotation(along, inward));
  // Undoes the division by size in the mesh builders: in a wall 4 m wide a vertex at x = 1 m is
  // stored as 0.25, and 0.25 * 4 gives 1 again. The width and height given here must therefore
  // equal those the mesh was made with.
  n.set_local_scale({width, 1.0f, height});
  // On this path color and unlit are not used; the look comes from the vertex colours and the
  // shared shell material.
  if (look) {
    auto& model = n.add_component<engine::ModelRenderer>();
    model.parts.push_back({std::move(look), shell_material()});
    model.rim = 0.0f;
    return;
  }
  auto& mesh = n.add_component<engine::MeshRenderer>();
  mesh.shape = engine::MeshShape::Plane;
  mesh.color = color;
  mesh.unlit = unlit;
}

// Only a collider, with no mesh, so it blocks without being seen. The node is not scaled, so size
// is in metres.
void slab(engine::World& w, engine::Node& parent, const std::string& name, const Vec3& centre,
          const Vec3& size) {
  engine::Node& n = w.create_node(name, &parent);
  n.set_local_position(centre);
  n.add_component<engine::BoxCollider>().size = size;
}

// The room's origin is the middle of its floor: x and z run half the size to either side, and y
// runs from 0 up to H.
void build_shell(engine::World& w, engine::Node& room, const RoomPlan& plan) {
  engine::Node& shell = w.create_node("Shell", &room);
  const float W = plan.size.x, H = plan.size.y, D = plan.size.z;
  // The shell meshes bake their shading by multiplying these colours, so they get linear values,
  // while the flat colours are handed on as the plan gives them.
  const engine::Vec4 floor = engine::linear_from_srgb(plan.floor);
  const engine::Vec4 walls = engine::linear_from_srgb(plan.walls);
  surface(w, shell, "Floor", {0.0f, 0.0f, 0.0f}, engine::kUp, W, D, plan.floor, false,
          floor_mesh(W, D, floor));
  // The walls reach a little past the corners, the floor and the ceiling, so no hairline of the
  // sky shows where two surfaces meet, however close the camera comes.
  const float lap = 0.04f;
  // Centred on the wall, the lap adds 0.02 at each edge: with W = 4 the wall runs from -2.02 to
  // 2.02, and from 0.02 below the floor to 0.02 above the ceiling. The last argument differs for
  // each wall, so no two share the same mottle.
  surface(w, shell, "WallNorth", {0.0f, H * 0.5f, D * 0.5f}, {0.0f, 0.0f, -1.0f}, W + lap, H + lap,
          plan.walls, false, wall_mesh(W + lap, H + lap, walls, 1));
  surface(w, shell, "WallSouth", {0.0f, H * 0.5f, -D * 0.5f}, {0.0f, 0.0f, 1.0f}, W + lap, H + lap,
          plan.walls, false, wall_mesh(W + lap, H + lap, walls, 2));
  surface(w, shell, "WallEast", {W * 0.5f, H * 0.5f, 0.0f}, {-1.0f, 0.0f, 0.0f}, D + lap, H + lap,
          plan.walls, false, wall_mesh(D + lap, H + lap, walls, 3));
  surface(w, shell, "WallWest", {-W * 0.5f, H * 0.5f, 0.0f}, {1.0f, 0.0f, 0.0f}, D + lap, H + lap,
          plan.walls, false, wall_mesh(D + lap, H + lap, walls, 4));
  // The light comes from above, so a lit ceiling would only ever show its shadowed side.
  surface(w, shell, "Ceiling", {0.0f, H, 0.0f}, -engine::kUp, W, D,
          plan.ceiling * engine::Vec4(0.9f, 0.9f, 0.9f, 1.0f), true);

  // Skirting boards: they also mark where the walls meet the floor when the walls and the floor are
  // alike in colour.
  const engine::Vec4 trim = plan.walls * engine::Vec4(0.78f, 0.78f, 0.78f, 1.0f);
  MeshLook look;
  look.color = trim;
  // Half the height and half the thickness set the centre, so the board stands on the floor with
  // its back flush to the wall: with D = 4 it is centred at z = 1.99 and runs from 1.98 to 2.
  add_mesh(w, shell, "Skirting", engine::MeshShape::Box, {0.0f, 0.05f, D * 0.5f - 0.01f},
           {W, 0.1f, 0.02f}, look);
  add_mesh(w, shell, "Skirting", engine::MeshShape::Box, {0.0f, 0.05f, -D * 0.5f + 0.01f},
           {W, 0.1f, 0.02f}, look);
  add_mesh(w, shell, "Skirting", engine::MeshShape::Box, {W * 0.5f - 0.01f, 0.05f, 0.0f},
           {0.02f, 0.1f, D}, look);
  add_mesh(w, shell, "Skirting", engine::MeshShape::Box, {-W * 0.5f + 0.01f, 0.05f, 0.0f},
           {0.02f, 0.1f, D}, look);

  // What keeps the mosquito in: thick solid slabs just outside every surface.
  const float t = 1.0f;
  // Each slab is moved out by half its thickness, so its inner face lies exactly on the surface:
  // the floor block runs from y = -1 to 0, and with W = 4 the east block runs from x = 2 to 3. The
  // extra 2 * t makes neighbours overlap at the edges and corners, leaving no gap to slip through,
  // and the thickness makes it hard to pass one in a single fast step.
  slab(w, shell, "FloorBlock", {0.0f, -t * 0.5f, 0.0f}, {W + 2 * t, t, D + 2 * t});
  slab(w, shell, "CeilingBlock", {0.0f, H + t * 0.5f, 0.0f}, {W + 2 * t, t, D + 2 * t});
  slab(w, shell, "WallBlock", {0.0f, H * 0.5f, D * 0.5f + t * 0.5f}, {W + 2 * t, H + 2 * t, t});
  slab(w, shell, "WallBlock", {0.0f, H * 0.5f, -D * 0.5f - t * 0.5f}, {W + 2 * t, H + 2 * t, t});
  slab(w, shell, "WallBlock", {W * 0.5f + t * 0.5f, H * 0.5f, 0.0f}, {t, H + 2 * t, D + 2 * t});
  slab(w, shell, "WallBlock", {-W * 0.5f - t * 0.5f, H * 0.5f, 0.0f}, {t, H + 2 * t, D + 2 * t});
}

// Pieces are only turned about the vertical axis, so they stay upright.
engine::Node& place(engine::World& w, engine::Node& parent, const PlacedPiece& placed) {
  engine::Node& node = w.create_node(placed.name, &parent);
  node.set_local_position(placed.at);
  node.set_local_euler({0.0f, placed.turn, 0.0f});
  return node;
}

// An obstacle's parts are for the eye; its hit box is what meets the mosquito.
PartPlan without_colliders(PartPlan part) {
  // The part is taken by value and its children are replaced in that copy, so the plan keeps its
  // solid flags and can build the room again.
  part.solid = false;
  for (PartPlan& child : part.parts) child = without_colliders(child);
  return part;
}

void build_population(engine::World& w, engine::Node& room, const RoomPlan& plan, RoomNodes& out) {
  engine::Node& node = w.create_node(kHumansNode, &room);
  auto& population = node.add_component<game::RandomHumanScript>();
  population.humanparent = node;
  population.totalHuman = tuning::kHumansFromLevel5;
  std::vector<engine::Node*> humans;
  for (const HumanPlan& h : plan.humans) humans.push_back(&build_human(w, node, h));
  // The plan's nested groups are poured into these lists in order, with g running on across sizes:
  // after four lists of the first size, the third list of the second has g = 6, which is human_43.
  // The first two sizes must thus hold four lists each and the last no more than three, or people
  // land in the wrong list or beyond the end.
  std::vector<engine::Ref<engine::Node>>* groups[] = {
      &population.human_21, &population.human_22, &population.human_23, &population.human_24,
      &population.human_41, &population.human_42, &population.human_43, &population.human_44,
      &population.human_81, &population.human_82, &population.human_83};
  std::size_t g = 0;
  for (const auto& size_groups : plan.groups)
    for (const std::vector<int>& members : size_groups) {
      // An index counts along plan.humans, because the humans were built in that order, and it
      // must be within range. The lists hold references, so one human can stand in several groups
      // without being built twice.
      for (int index : members) groups[g]->emplace_back(humans[static_cast<std::size_t>(index)]);
      ++g;
    }
  out.population = &population;
}

void build_obstacles(engine::World& w, engine::Node& room, const RoomPlan& plan, RoomNodes& out) {
  engine::Node& node = w.create_node(kObstaclesNode, &room);
  auto& obstacles = node.add_component<game::RandomObstaclsScript>();
  obstacles.obstaclsShowAtLevel = 1;
  obstacles.totalObstacls = tuning::kObstaclesFromLevel5;
  for (const PlacedPiece& placed : plan.obstacles) {
    engine::Node& obstacle = place(w, node, placed);
    // build_room later picks out the hit boxes by this tag; without it the camera would ignore the
    // obstacle.
    obstacle.set_tag(kObstacleTag);
    auto& hit = obstacle.add_component<engine::BoxCollider>();
    // The box is given in the piece's own axes and sits on the placed node, so it turns with the
    // obstacle.
    hit.center = placed.piece.hit.at;
    hit.size = placed.piece.hit.size;
    hit.is_trigger = placed.piece.hit.trigger;
    for (const PartPlan& part : placed.piece.parts)
      build_part(w, obstacle, without_colliders(part));
    add_piece_model(w, obstacle, placed.piece);
  }
  out.obstacles = &obstacles;
}

// Every box collider below node that passes `keep`.
void collect_boxes(engine::Node& node, bool (*keep)(const engine::BoxCollider&),
                   std::vector<engine::BoxCollider*>& out) {
  // Takes the node's own boxes first and then goes down through its children. As keep is a plain
  // function pointer, the lambdas passed in cannot capture anything.
  for (engine::BoxCollider* box : node.get_components<engine::BoxCollider>())
    if (keep(*box)) out.push_back(box);
  for (engine::Node* child : node.children()) collect_boxes(*child, keep, out);
}

}  // namespace

RoomNodes build_room(engine::World& w, engine::Node& env_parent, const RoomPlan& plan) {
  RoomNodes out;
  engine::Node& room = w.create_node(plan.name, &env_parent);
  // Done before anything is added, so nothing built below becomes active along the way.
  room.set_active(false);
  out.room = &room;
  build_shell(w, room, plan);
  // In the room's own axes: a room of 4 by 2.5 by 5 gives (-2, 0, -2.5) to (2, 2.5, 2.5), the same
  // planes the slabs' inner faces lie on.
  out.inside_min = {-plan.size.x * 0.5f, 0.0f, -plan.size.z * 0.5f};
  out.inside_max = {plan.size.x * 0.5f, plan.size.y, plan.size.z * 0.5f};

  engine::Node& furniture = w.create_node("Furniture", &room);
  for (const PlacedPiece& placed : plan.furniture) {
    engine::Node& piece = place(w, furniture, placed);
    for (const PartPlan& part : placed.piece.parts) build_part(w, piece, part);
    add_piece_model(w, piece, placed.piece);
  }

  out.player_point = &w.create_node("PlayerPoint", &room);
  out.player_point->set_local_position(plan.player_point);

  // These two create the nodes that are looked up by name below and dereferenced unchecked, so
  // they must run before the boxes are collected, even for a plan without humans or obstacles.
  build_population(w, room, plan, out);
  build_obstacles(w, room, plan, out);

  // Triggers are left out because they do not block. The shell's slabs are not collected either,
  // since inside_min and inside_max already describe the walls.
  collect_boxes(
      furniture, [](const engine::BoxCollider& b) { return !b.is_trigger; }, out.camera_volumes);
  collect_boxes(
      *room.find_child(kHumansNode),
      [](const engine::BoxCollider& b) { return b.node().compare_tag("skin"); },
      out.camera_volumes);
  // Chosen by tag and not by is_trigger, so an obstacle counts for the camera even when its hit
  // box is a trigger.
  collect_boxes(
      *room.find_child(kObstaclesNode),
      [](const engine::BoxCollider& b) { return b.node().compare_tag(kObstacleTag); },
      out.camera_volumes);
  return out;
}

}  // namespace content
