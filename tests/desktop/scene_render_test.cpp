#include <gtest/gtest.h>

#include "engine/scene/camera.h"
#include "engine/scene/mesh_renderer.h"
#include "engine/scene/node.h"
#include "offscreen_gl.h"
#include "render/scene/light_rig.h"

namespace {

using engine::MeshShape;
using engine::Node;
using engine::Vec3;
using engine::Vec4;

class SceneRender : public offscreen_gl::Fixture {
 protected:
  // Unlit by default, so that a mesh shows its own colour unchanged and the colour matching below
  // can find it.
  Node& add_mesh(MeshShape shape, Vec3 at, Vec3 scale, Vec4 colour, bool unlit = true) {
    Node& n = world.create_node("mesh");
    n.set_local_position(at);
    n.set_local_scale(scale);
    auto& m = n.add_component<engine::MeshRenderer>();
    m.shape = shape;
    m.color = colour;
    m.unlit = unlit;
    return n;
  }
  engine::Camera& camera_at(Vec3 at, Vec3 look, float fov = 60.0f) {
    Node& n = world.create_node("camera");
    // The node is placed before it is turned, because the direction to look in depends on where it
    // stands.
    n.set_position(at);
    n.look_at(look);
    auto& c = n.add_component<engine::Camera>();
    c.field_of_view = fov;
    c.background = {0, 0, 0, 1};
    return c;
  }
  static int count_colour(const offscreen_gl::Pixels& p, int r, int g, int b) {
    int n = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const std::uint8_t* c = p.at(x, y);
        // Each channel may be off by up to 11, so 230 accepts 219 to 241. Pixels blended with
        // something else at an edge mostly fall outside this and are not counted.
        if (std::abs(c[0] - r) < 12 && std::abs(c[1] - g) < 12 && std::abs(c[2] - b) < 12) ++n;
      }
    return n;
  }
  // Mean of the pixels of one colour: where on the picture that thing lies.
  static engine::Vec2 centroid(const offscreen_gl::Pixels& p, int r, int g, int b) {
    engine::Vec2 sum(0.0f);
    int n = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const std::uint8_t* c = p.at(x, y);
        if (std::abs(c[0] - r) < 12 && std::abs(c[1] - g) < 12 && std::abs(c[2] - b) < 12) {
          sum += engine::Vec2(static_cast<float>(x), static_cast<float>(y));
          ++n;
        }
      }
    // A colour that is nowhere in the picture gives (-1, -1), a point outside it, instead of a
    // division by zero.
    return n ? sum / static_cast<float>(n) : engine::Vec2(-1.0f);
  }
};

TEST_F(SceneRender, RightIsRightAndUpIsUpInTheLeftHandedScene) {
  camera_at({0, 0, -5}, {0, 0, 0});
  add_mesh(MeshShape::Box, {1.5f, 0, 0}, Vec3(0.6f), {1, 0, 0, 1});    // +X: right
  add_mesh(MeshShape::Box, {0, 1.0f, 0}, Vec3(0.6f), {0, 1, 0, 1});    // +Y: up
  add_mesh(MeshShape::Box, {0, 0, -15.0f}, Vec3(5.0f), {0, 0, 1, 1});  // behind the camera: unseen
  const auto p = draw();
  EXPECT_EQ(gl_error, GL_NO_ERROR);
  const engine::Vec2 red = centroid(p, 255, 0, 0), green = centroid(p, 0, 255, 0);
  EXPECT_GT(red.x, p.width * 0.6f);
  EXPECT_NEAR(red.y, p.height * 0.5f, 3.0f);
  EXPECT_LT(green.y, p.height * 0.4f);
  EXPECT_NEAR(green.x, p.width * 0.5f, 3.0f);
  EXPECT_EQ(count_colour(p, 0, 0, 255), 0);
  EXPECT_EQ(renderer().last_frame().culled, 1)
      << "what lies behind the camera is not sent to be drawn";
  EXPECT_EQ(renderer().last_frame().mesh_instances, 2);
  EXPECT_EQ(renderer().last_frame().triangles, 2 * 12) << "two boxes of six square faces";
}

// The sphere is off the camera's axis, so a flipped or shifted axis in either the drawing or
// world_to_screen would pull the two points apart. Both count y downwards from the top row.
TEST_F(SceneRender, ThePictureAgreesWithTheCamerasOwnProjection) {
  engine::Camera& cam = camera_at({0.3f, 1.2f, -4}, {0.5f, 0.2f, 0});
  Node& box = add_mesh(MeshShape::Sphere, {1.0f, 0.5f, 1.0f}, Vec3(0.3f), {1, 0, 0, 1});
  const auto p = draw();
  const engine::Vec3 expected = cam.world_to_screen(box.position());
  const engine::Vec2 seen = centroid(p, 255, 0, 0);
  EXPECT_NEAR(seen.x, expected.x, 1.5f);
  EXPECT_NEAR(seen.y, expected.y, 1.5f);
}

TEST_F(SceneRender, NarrowerFieldsOfViewZoomIn) {
  engine::Camera& cam = camera_at({0, 0, -6}, {0, 0, 0});
  add_mesh(MeshShape::Box, {0, 0, 0}, Vec3(0.5f), {1, 0, 0, 1});
  // Starts at zero, so the first field of view only has to show the box at all.
  int previous = 0;
  for (float fov : {60.0f, 30.0f, 15.0f}) {
    cam.field_of_view = fov;
    const int area = count_colour(draw(), 255, 0, 0);
    // The visible extent follows the tangent of half the angle: from 60 to 30 degrees tan 30 / tan
    // 15 is about 2.15, or about 4.6 times the area. Asking for only 3 leaves room for pixel
    // rounding.
    EXPECT_GT(area, previous * 3) << "fov " << fov;  // half the angle: about four times the area
    previous = area;
  }
}

TEST_F(SceneRender, ACameraBehindARoomShellsWallSeesIntoTheRoom) {
  Node& shell = add_mesh(MeshShape::Box, {0, 0, 0}, {6, 4, 6}, {0.9f, 0.9f, 0.9f, 1});
  // With inside_only the shell shows only its inner faces. The near wall at z = -3 turns its outer
  // face to the camera at z = -5, so it must not be drawn.
  shell.get_component<engine::MeshRenderer>()->inside_only = true;
  add_mesh(MeshShape::Box, {0, 0, 0}, Vec3(1.0f), {1, 0, 0, 1});
  camera_at({0, 0, -5}, {0, 0, 0});  // outside the near wall
  const auto outside = draw();
  EXPECT_GT(count_colour(outside, 255, 0, 0), 100) << "the near wall hid the room";
  // The shell's 0.9 grey is 0.9 * 255 = 229.5, hence 230.
  EXPECT_GT(count_colour(outside, 230, 230, 230), 1000) << "the far wall's inner face is missing";
  // An ordinary box seen from outside hides what it holds.
  shell.get_component<engine::MeshRenderer>()->inside_only = false;
  // Only the flag has changed since the first picture, so the near wall's outer face alone
  // accounts for the red box vanishing.
  EXPECT_EQ(count_colour(draw(), 255, 0, 0), 0);
}

TEST_F(SceneRender, AFaceTurnedToTheFloorShowsItsBounceInLinearLightEncodedAsSrgb) {
  // The underside of a lit box, seen from below: neither light reaches it, so what it shows is its
  // albedo times the ground half of the ambient, worked out in linear light and encoded as sRGB. A
  // pipeline that lit the sRGB values directly would show a far darker face (about 0.2 of white
  // instead of about 0.48).
  const render::LightRig& rig = render::light_rig();
  Node& lid = add_mesh(MeshShape::Box, {0, 3, 0}, {4, 0.2f, 4}, {1, 1, 1, 1}, false);
  camera_at({0, 0, -0.3f}, {0, 3, 0.3f});
  for (float albedo : {1.0f, 0.5f}) {
    SCOPED_TRACE(albedo);
    lid.get_component<engine::MeshRenderer>()->color = {albedo, albedo, albedo, 1};
    const auto p = draw();
    const std::uint8_t* c = p.at(p.width / 2, p.height / 2);
    const float linear = render::srgb_to_linear(albedo);
    for (int i = 0; i < 3; ++i) {
      const float expected =
          render::linear_to_srgb(render::tone_shoulder(linear * rig.ground[i])) * 255.0f;
      EXPECT_NEAR(c[i], expected, 4.0f) << "channel " << i;
    }
  }
}

TEST_F(SceneRender, AMidGreyUnlitMeshShowsExactlyMidGrey) {
  add_mesh(MeshShape::Box, {0, 0, 0}, Vec3(2.0f), {0.5f, 0.5f, 0.5f, 1});
  camera_at({0, 0, -3}, {0, 0, 0});
  const auto p = draw();
  const std::uint8_t* c = p.at(p.width / 2, p.height / 2);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(c[i], 128, 1) << "channel " << i;
}

// Mean brightness of a square of pixels around (x, y).
float brightness(const offscreen_gl::Pixels& p, int x, int y, int half = 2) {
  float sum = 0.0f;
  int n = 0;
  for (int j = y - half; j <= y + half; ++j)
    for (int i = x - half; i <= x + half; ++i) {
      if (i < 0 || j < 0 || i >= p.width || j >= p.height) continue;
      const std::uint8_t* c = p.at(i, j);
      sum += (c[0] + c[1] + c[2]) / 3.0f;
      ++n;
    }
  return n ? sum / static_cast<float>(n) : -1.0f;
}

TEST_F(SceneRender, TheSideFacingTheKeyLightIsBrighterThanTheSideAway) {
  const Vec3 key = render::light_rig().key_dir;
  ASSERT_GT(key.x, 0.2f) << "the test looks at the +X side as the lit one";
  add_mesh(MeshShape::Sphere, {0, 0, 0}, Vec3(2.0f), {0.8f, 0.8f, 0.8f, 1}, false);
  engine::Camera& cam = camera_at({0, 0, -5}, {0, 0, 0});
  const auto p = draw();
  const Vec3 lit = cam.world_to_screen({0.7f, 0.2f, -0.6f});
  const Vec3 away = cam.world_to_screen({-0.7f, 0.2f, -0.6f});
  const float bright = brightness(p, static_cast<int>(lit.x), static_cast<int>(lit.y));
  const float dim = brightness(p, static_cast<int>(away.x), static_cast<int>(away.y));
  EXPECT_GT(bright, dim + 40.0f);
  EXPECT_GT(dim, 40.0f) << "the side away from the key is soft, not black";
}

// A floor with a flat lid hovering above it: the lid's shadow falls along the key light, away from
// the spot straight below, with its edge where the light grazes the lid's edge.
TEST_F(SceneRender, TheKeyLightsShadowFallsAlongTheLightWithItsEdgeInPlace) {
  const Vec3 key = render::light_rig().key_dir;
  const float height = 1.5f, half = 0.5f;
  add_mesh(MeshShape::Plane, {0, 0, 0}, {16, 1, 16}, {0.9f, 0.9f, 0.9f, 1}, false);
  add_mesh(MeshShape::Box, {0, height, 0}, {2 * half, 0.05f, 2 * half}, {0.3f, 0.3f, 0.9f, 1},
           false);
  const Vec3 centre = Vec3(0, height, 0) - key * (height / key.y);
  // Seen from beyond the shadow, so the lid hides none of it.
  engine::Camera& cam =
      camera_at({centre.x - 2.0f, 6.0f, centre.z + 2.0f}, {centre.x, 0, centre.z});
  const auto p = draw();
  EXPECT_EQ(gl_error, GL_NO_ERROR);
  EXPECT_GT(renderer().last_frame().shadow_casters, 0);
  auto at = [&](Vec3 w) {
    const Vec3 s = cam.world_to_screen({w.x, 0.0f, w.z});
    return brightness(p, static_cast<int>(s.x), static_cast<int>(s.y), 1);
  };
  const float open_floor = at(centre + Vec3(3.0f, 0, 3.0f));
  const float in_shadow = at(centre);
  EXPECT_LT(in_shadow, open_floor - 30.0f) << "no shadow where the key light puts it";
  // Across the shadow's edge, along x and along z, on both sides of the lid's outline.
  for (Vec3 dir : {Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(0, 0, -1)}) {
    SCOPED_TRACE(testing::Message() << "towards " << dir.x << "," << dir.z);
    EXPECT_LT(at(centre + dir * (half - 0.15f)), open_floor - 30.0f) << "inside the edge";
    EXPECT_NEAR(at(centre + dir * (half + 0.15f)), open_floor, 6.0f) << "outside the edge";
  }
  // Straight below the lid the light still reaches the floor: this is no blob shadow.
  ASSERT_GT(glm::length(Vec3(centre.x, 0, centre.z)), 2 * half);
  EXPECT_NEAR(at({0, 0, 0}), open_floor, 6.0f);
}

// The map is drawn again only when something it holds moved, at most every other frame while
// things keep moving, and never lags by more than one frame.
TEST_F(SceneRender, TheShadowMapIsRedrawnOnlyWhenACasterMovesAndLagsAtMostAFrame) {
  add_mesh(MeshShape::Plane, {0, 0, 0}, {16, 1, 16}, {0.9f, 0.9f, 0.9f, 1}, false);
  Node& lid = add_mesh(MeshShape::Box, {0, 1.5f, 0}, {1, 0.05f, 1}, {0.3f, 0.3f, 0.9f, 1}, false);
  const Vec3 key = render::light_rig().key_dir;
  const Vec3 shadow = Vec3(0, 1.5f, 0) - key * (1.5f / key.y);
  engine::Camera& cam = camera_at(shadow + Vec3(-2, 6, 2), shadow);
  auto drawn = [&] {
    draw();
    return renderer().last_frame().shadow_map_drawn;
  };
  EXPECT_TRUE(drawn()) << "the first frame";
  EXPECT_FALSE(drawn()) << "nothing moved";
  EXPECT_FALSE(drawn());
  // Moving every frame: drawn on every other one.
  std::vector<bool> pattern;
  for (int i = 0; i < 6; ++i) {
    lid.set_local_position({0.01f * static_cast<float>(i + 1), 1.5f, 0});
    pattern.push_back(drawn());
  }
  EXPECT_EQ(pattern, (std::vector<bool>{false, true, false, true, false, true}));
  // One move, then still: the map catches up on the next frame and then rests.
  lid.set_local_position({3.0f, 1.5f, 0});
  EXPECT_FALSE(drawn());
  const Vec3 s = cam.world_to_screen({shadow.x, 0, shadow.z});
  const auto caught_up = draw();
  EXPECT_TRUE(renderer().last_frame().shadow_map_drawn);
  EXPECT_GT(brightness(caught_up, static_cast<int>(s.x), static_cast<int>(s.y)), 150.0f)
      << "the old shadow stayed where the lid was";
  EXPECT_FALSE(drawn());
}

// A room's light hangs below its ceiling, so a fan just under the ceiling shadows nothing; the same
// fan lower down, or in a scene with no ceiling, does.
TEST_F(SceneRender, WhatHangsJustUnderTheCeilingCastsNoShadow) {
  const Vec3 key = render::light_rig().key_dir;
  add_mesh(MeshShape::Plane, {0, 0, 0}, {16, 1, 16}, {0.9f, 0.9f, 0.9f, 1}, false);
  Node& ceiling = add_mesh(MeshShape::Plane, {0, 3.0f, 0}, {16, 1, 16}, {0.9f, 0.9f, 0.9f, 1});
  ceiling.set_local_euler({180, 0, 0});  // facing down into the room
  Node& fan = add_mesh(MeshShape::Box, {0, 2.7f, 0}, {1, 0.05f, 1}, {0.3f, 0.3f, 0.9f, 1}, false);
  const struct {
    const char* what;
    float fan_height;
    bool ceiling;
    bool shadow;
  } cases[] = {
      {"a fan just under the ceiling", 2.7f, true, false},
      {"the same fan lower down", 2.2f, true, true},
      {"the fan with no ceiling", 2.7f, false, true},
  };
  engine::Camera& cam = camera_at({0, 1.5f, -4}, {0, 0, 0});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fan.set_local_position({0, c.fan_height, 0});
    ceiling.set_active(c.ceiling);
    const Vec3 shadow = Vec3(0, c.fan_height, 0) - key * (c.fan_height / key.y);
    cam.node().set_position(shadow + Vec3(-1.5f, 1.8f, 1.5f));
    cam.node().look_at(shadow);
    draw();  // the map may keep last frame's casters for one frame
    const auto p = draw();
    auto at = [&](Vec3 w) {
      const Vec3 s = cam.world_to_screen(w);
      return brightness(p, static_cast<int>(s.x), static_cast<int>(s.y), 1);
    };
    const float open_floor = at(shadow + Vec3(1.8f, 0, 0.6f));
    if (c.shadow)
      EXPECT_LT(at(shadow), open_floor - 30.0f);
    else
      EXPECT_NEAR(at(shadow), open_floor, 6.0f);
  }
}

TEST_F(SceneRender, ABlobShadowDarkensTheFloorBelowAFlyingThing) {
  add_mesh(MeshShape::Plane, {0, 0, 0}, {20, 1, 20}, {1, 1, 1, 1});
  Node& fly = add_mesh(MeshShape::Sphere, {0, 1.0f, 0}, Vec3(0.3f), {1, 0, 0, 1});
  // The line of sight to the origin crosses y = 1 at z = -0.75, clear of the small sphere at z =
  // 0, so the floor right below the sphere is in view.
  camera_at({0, 4, -3}, {0, 0, 0});
  auto& mesh = *fly.get_component<engine::MeshRenderer>();
  mesh.blob_shadow = false;
  const auto plain = draw();
  mesh.blob_shadow = true;
  const auto shaded = draw();
  EXPECT_EQ(renderer().last_frame().shadows, 1);
  engine::Camera& cam = *world.main_camera();
  const engine::Vec3 below = cam.world_to_screen({0, 0, 0});
  const int x = static_cast<int>(below.x), y = static_cast<int>(below.y);
  // Shows that this pixel is bright floor without the shadow, so the darkness checked next can
  // only come from blob_shadow.
  EXPECT_GT(plain.at(x, y)[0], 240);
  EXPECT_LT(shaded.at(x, y)[0], 200) << "no shadow on the floor below";
  EXPECT_GT(shaded.at(5, 5)[0], 240) << "the shadow spread over the whole floor";
}

TEST_F(SceneRender, ABlobShadowSeenFromAfarIsWholeNotSpeckled) {
  // Far off, the shadow's small lift above the floor is less than one step of the depth buffer.
  add_mesh(MeshShape::Plane, {0, 0, 0}, {60, 1, 60}, {1, 1, 1, 1});
  Node& fly = add_mesh(MeshShape::Sphere, {0, 3.0f, 0}, Vec3(1.0f), {1, 0, 0, 1});
  // The camera is about 184 units away, where depth steps are coarse, and the 3 degree field of
  // view enlarges the shadow enough to cover a patch of pixels.
  camera_at({0, 130, -130}, {0, 0, 0}, 3.0f);
  auto& mesh = *fly.get_component<engine::MeshRenderer>();
  mesh.blob_shadow = false;
  const auto plain = draw();
  mesh.blob_shadow = true;
  const auto shaded = draw();
  ASSERT_EQ(renderer().last_frame().shadows, 1);
  engine::Camera& cam = *world.main_camera();
  const engine::Vec3 centre = cam.world_to_screen({0, 0, 0});
  // The core of the shadow: a disc of 0.4 m on the floor, an ellipse on the picture.
  const float rx = std::abs(cam.world_to_screen({0.4f, 0, 0}).x - centre.x);
  const float ry = std::abs(cam.world_to_screen({0, 0, 0.4f}).y - centre.y);
  ASSERT_GE(std::min(rx, ry), 3.0f) << "the shadow's core covers a patch of pixels";
  int core = 0, dark = 0;
  for (int y = static_cast<int>(centre.y - ry); y <= static_cast<int>(centre.y + ry); ++y)
    for (int x = static_cast<int>(centre.x - rx); x <= static_cast<int>(centre.x + rx); ++x) {
      const float u = (static_cast<float>(x) - centre.x) / rx;
      const float v = (static_cast<float>(y) - centre.y) / ry;
      // Keeps points inside the ellipse, where u and v run from -1 to 1. The range checks must
      // come before the reads, because at does not check its arguments.
      if (u * u + v * v > 1.0f || x < 0 || y < 0 || x >= width || y >= height) continue;
      // Judged on the picture without the shadow, so floor that the shadow darkened still counts.
      // The red sphere is dropped by its low green.
      if (plain.at(x, y)[0] < 240 || plain.at(x, y)[1] < 240) continue;  // the sphere itself
      ++core;
      dark += shaded.at(x, y)[1] < 220 ? 1 : 0;
    }
  // Without enough pixels the equality below would mean little: with none at all, 0 == 0 would
  // pass.
  ASSERT_GT(core, 20);
  EXPECT_EQ(dark, core) << "the floor shows through the shadow";
}

TEST_F(SceneRender, ARoomFullOfRepeatedShapesTakesAFewDrawCallsAndNoGlError) {
  camera_at({0, 3, -8}, {0, 0, 0});
  // Shapes cycle through six values and every tenth mesh is half transparent. Mesh 45, for
  // example, has shape 3 and stands at x = 5 - 10 = -5, z = 2.
  for (int i = 0; i < 200; ++i)
    add_mesh(static_cast<MeshShape>(i % 6),
             {static_cast<float>(i % 20) - 10.0f, 0, static_cast<float>(i / 20)}, Vec3(0.4f),
             {0.2f + 0.004f * static_cast<float>(i), 0.5f, 0.3f, i % 10 == 0 ? 0.5f : 1.0f}, false);
  draw();
  EXPECT_EQ(gl_error, GL_NO_ERROR);
  // Every mesh is either drawn or culled, so none may be lost or counted twice when they are
  // grouped.
  EXPECT_EQ(renderer().last_frame().mesh_instances + renderer().last_frame().culled, 200);
  EXPECT_GT(renderer().last_frame().mesh_instances, 100);
  // One call per mesh would need more than 100 here, so this limit holds only if meshes are drawn
  // together.
  EXPECT_LE(renderer().last_frame().draw_calls, 40);
}

}  // namespace

namespace {

TEST(GlesShaders, EveryProgramAlsoBuildsForOpenGlEs30) {
  const std::string why = offscreen_gl::unavailable_reason();
  if (!why.empty()) GTEST_SKIP() << why;
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
  {
    desktop::GlWindow window;
    desktop::GlWindow::Config config = offscreen_gl::hidden_window();
    config.prefer_es = true;
    std::string error;
    if (!window.open(config, &error)) {
      SDL_Quit();
      GTEST_SKIP() << "no OpenGL ES 3.0 context here: " << error;
    }
    ASSERT_EQ(window.flavour(), render::GlFlavour::Es30);
    render::Renderer renderer;
    EXPECT_TRUE(renderer.init(render::GlFlavour::Es30, "", &error)) << error;
    engine::World world;
    world.set_screen_size({64, 64});
    renderer.render(world, 64, 64);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  SDL_Quit();
}

}  // namespace
