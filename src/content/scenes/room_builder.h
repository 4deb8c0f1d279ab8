#pragma once

// A room of the game scene from its plan: the shell the mosquito cannot leave (seen from inside
// only), the furniture, "PlayerPoint", the population (a RandomHumanScript that is its own
// humanparent, with the humans and their eleven groups) and the obstacles (RandomObstaclsScript,
// each obstacle tagged "Obstacls").

#include "content/rooms/room_file.h"

#include <vector>

namespace engine {
class World;
class Node;
class BoxCollider;
}  // namespace engine

namespace game {
class RandomHumanScript;
class RandomObstaclsScript;
}  // namespace game

namespace content {

struct RoomNodes {
  engine::Node* room = nullptr;
  engine::Node* player_point = nullptr;
  game::RandomHumanScript* population = nullptr;
  game::RandomObstaclsScript* obstacles = nullptr;
  // The inside of the shell, floor to ceiling and wall to wall, in the room node's frame.
  engine::Vec3 inside_min{0.0f};
  engine::Vec3 inside_max{0.0f};
  // What the camera keeps out of: the furniture's solid parts, the humans' skin boxes and the
  // obstacles' hit boxes.
  std::vector<engine::BoxCollider*> camera_volumes;
};

// The room is built inactive: the level environment shows the one the level is played in.
RoomNodes build_room(engine::World& w, engine::Node& env_parent, const RoomPlan& plan);

// Node names the pilot and the tests look for.
inline constexpr const char* kHumansNode = "Humans";
inline constexpr const char* kObstaclesNode = "Obstacles";
inline constexpr const char* kObstacleTag = "Obstacls";

}  // namespace content
