// The effects pass: particles drawn as round billboards over the scene, hidden behind what stands
// in front of them, blended or added as their system says.

#include <gtest/gtest.h>

#include "engine/effects/particles.h"
#include "engine/scene/camera.h"
#include "engine/scene/mesh_renderer.h"
#include "engine/scene/node.h"
#include "offscreen_gl.h"

namespace {

using engine::Vec3;

class ParticleRender : public offscreen_gl::Fixture {
 protected:
  void SetUp() override {
    offscreen_gl::Fixture::SetUp();
    if (IsSkipped()) return;
    engine::Node& eye = world.create_node("camera");
    eye.set_position({0.0f, 0.0f, -5.0f});
    auto& camera = eye.add_component<engine::Camera>();
    camera.background = {0, 0, 0, 1};
    system = &world.create_node("effects").add_component<engine::ParticleSystem>();
  }
  void Put(Vec3 at, engine::Vec4 colour, float size) {
    engine::Particle p;
    p.position = at;
    p.color = p.color_end = colour;
    p.size = p.size_end = size;
    p.life = 10.0f;
    system->emit(p);
  }
  static const std::uint8_t* Centre(const offscreen_gl::Pixels& p) {
    return p.at(p.width / 2, p.height / 2);
  }
  engine::ParticleSystem* system = nullptr;
};

TEST_F(ParticleRender, AParticleShowsAsARoundSpotOfItsColourAndAddedLightAdds) {
  Put({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 1.0f}, 1.0f);
  auto p = draw();
  EXPECT_EQ(gl_error, GL_NO_ERROR);
  EXPECT_GT(Centre(p)[0], 200);
  EXPECT_LT(Centre(p)[1], 40);
  // A billboard a unit wide at 5 units is about 31 pixels across a 180 high picture: the spot is
  // round, so the corners of its square stay dark.
  const int r = 12;
  EXPECT_LT(p.at(p.width / 2 + r, p.height / 2 + r)[0], 60) << "a disc, not a square";
  EXPECT_GT(p.at(p.width / 2 + r / 2, p.height / 2)[0], 100);

  system->clear();
  system->additive = true;
  Put({0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 1.0f}, 1.0f);
  Put({0.0f, 0.0f, 0.1f}, {0.5f, 0.0f, 0.0f, 1.0f}, 1.0f);
  p = draw();
  EXPECT_GT(Centre(p)[0], 200) << "two halves of red add up";
}

TEST_F(ParticleRender, AParticleBehindAWallIsHidden) {
  engine::Node& wall = world.create_node("wall");
  wall.set_local_scale({4.0f, 4.0f, 0.1f});
  auto& mesh = wall.add_component<engine::MeshRenderer>();
  mesh.color = {0.0f, 0.0f, 1.0f, 1.0f};
  mesh.unlit = true;
  Put({0.0f, 0.0f, 2.0f}, {1.0f, 0.0f, 0.0f, 1.0f}, 1.0f);
  auto p = draw();
  EXPECT_LT(Centre(p)[0], 40) << "behind the wall";
  EXPECT_GT(Centre(p)[2], 200);
  system->clear();
  Put({0.0f, 0.0f, -1.0f}, {1.0f, 0.0f, 0.0f, 1.0f}, 1.0f);
  p = draw();
  EXPECT_GT(Centre(p)[0], 200) << "in front of it";
}

}  // namespace
