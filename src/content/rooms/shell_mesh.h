#pragma once

// The room's floor and walls as meshes whose vertex colours give them a material: boards of
// slightly different wood for the floor, a faint plaster mottle for the walls, and both darker
// where they meet (baked occlusion). Made in code from the room's size and colours, the same
// every time for the same room.

#include <memory>

#include "engine/base/math.h"
#include "engine/model/model_renderer.h"

namespace content {

// Facing +Y, spanning x in [-width/2, width/2] and z in [-depth/2, depth/2], boards along z.
std::shared_ptr<const engine::MeshGeometry> floor_mesh(float width, float depth,
                                                       const engine::Vec4& color);

// Facing -Z (into a room whose wall it is, seen from the room's middle), spanning x in
// [-width/2, width/2] and y in [0, height]; `seed` varies the mottle from wall to wall.
std::shared_ptr<const engine::MeshGeometry> wall_mesh(float width, float height,
                                                      const engine::Vec4& color, unsigned seed);

// The material the shell's meshes draw with: white, so the vertex colours are the colour.
std::shared_ptr<const engine::Material> shell_material();

}  // namespace content
