#pragma once

namespace render {

// What the last frame cost the GPU side, for tests and the bench.
struct FrameStats {
  int draw_calls = 0;
  int mesh_instances = 0;  // drawn, after culling
  int culled = 0;
  long triangles = 0;
  int shadows = 0;                // blob shadows
  int shadow_casters = 0;         // meshes that cast into the shadow map
  bool shadow_map_drawn = false;  // this frame, rather than kept from an earlier one
  int ui_vertices = 0;
};

}  // namespace render
