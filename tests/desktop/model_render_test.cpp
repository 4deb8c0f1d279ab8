// Loaded models as the renderer draws them, with models built here in code: their colours (base,
// override, tint, vertex colour, emissive), skinning on the GPU, culling, shadows and the GPU
// cache.

#include <gtest/gtest.h>

#include <memory>

#include "engine/base/asset_folder.h"
#include "engine/model/model_instance.h"
#include "engine/model/model_loader.h"
#include "engine/model/model_renderer.h"
#include "engine/scene/camera.h"
#include "engine/scene/mesh_renderer.h"
#include "engine/scene/node.h"
#include "offscreen_gl.h"
#include "render/scene/light_rig.h"
#include "render/scene/mesh_data.h"

namespace {

using engine::Node;
using engine::Vec3;
using engine::Vec4;

// A unit box as a model's mesh, moved by `offset`, optionally weighted wholly to one joint.
std::shared_ptr<engine::MeshGeometry> box_geometry(Vec3 offset = Vec3(0.0f), int joint = -1,
                                                   Vec4 vertex_colour = Vec4(-1.0f),
                                                   float size = 1.0f) {
  auto g = std::make_shared<engine::MeshGeometry>();
  // GPU buffers are shared by mesh id, so a box built here needs an id of its own or it could be
  // drawn from another box's buffers.
  g->id = engine::MeshGeometry::next_id();
  const render::MeshData box = render::make_mesh(engine::MeshShape::Box);
  for (const render::MeshVertex& v : box.vertices) {
    g->positions.push_back(v.position * size + offset);
    g->normals.push_back(v.normal);
    // A negative joint leaves both lists empty, which is how an unskinned mesh is told from a
    // skinned one. Otherwise the first slot carries the full weight, so the zero indices in the
    // other three slots add nothing.
    if (joint >= 0) {
      g->joints.emplace_back(joint, 0, 0, 0);
      g->weights.emplace_back(1.0f, 0.0f, 0.0f, 0.0f);
    }
    // A negative red channel is the marker for "no vertex colours"; the list then stays empty
    // rather than being filled with white.
    if (vertex_colour.x >= 0.0f) g->colors.push_back(vertex_colour);
  }
  g->indices = box.indices;
  // The bounds must enclose the moved and scaled box, because culling goes by them. With offset
  // (1.5, 1, 0) and size 0.3 they run from 1.35 to 1.65 in x and from 0.85 to 1.15 in y.
  g->bounds_min = offset - Vec3(0.5f * size);
  g->bounds_max = offset + Vec3(0.5f * size);
  return g;
}

// The base colour is lit by the scene, while the emissive colour is added on top. A black base
// with a red emissive therefore gives a box that reads as red whichever way its faces point.
std::shared_ptr<engine::Material> material(const char* name, Vec4 base, Vec3 emissive = Vec3(0)) {
  auto m = std::make_shared<engine::Material>();
  m->name = name;
  m->base_color = base;
  m->emissive = emissive;
  return m;
}

// Judges an RGB byte triple. Green and blue have to be low as well as red high, so that white or
// grey pixels do not count.
bool reddish(const std::uint8_t* c) { return c[0] > 150 && c[1] < 90 && c[2] < 90; }

class ModelRender : public offscreen_gl::Fixture {
 protected:
  // The pointers are taken by value and moved into the part, so a test that keeps its own copy
  // still shares the mesh or material and can change it between draws. The returned component is
  // for settings such as tint, rim or shadows.
  engine::ModelRenderer& add_model(Node& on, std::shared_ptr<engine::MeshGeometry> mesh,
                                   std::shared_ptr<engine::Material> mat) {
    auto& r = on.add_component<engine::ModelRenderer>();
    r.parts.push_back({std::move(mesh), std::move(mat)});
    return r;
  }
  // The node is placed before it is turned, since the direction to `look` depends on where it
  // stands. The opaque black background lets tests read a dark pixel as "nothing drawn here".
  engine::Camera& camera_at(Vec3 at, Vec3 look) {
    Node& n = world.create_node("camera");
    n.set_position(at);
    n.look_at(look);
    auto& c = n.add_component<engine::Camera>();
    c.background = {0, 0, 0, 1};
    return c;
  }
  // Averages the positions of the reddish pixels, in picture coordinates with y counted down from
  // the top row. Red pixels at (10, 20) and (12, 20) give (11, 20).
  static engine::Vec2 red_centroid(const offscreen_gl::Pixels& p) {
    engine::Vec2 sum(0.0f);
    int n = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (reddish(p.at(x, y))) {
          sum += engine::Vec2(static_cast<float>(x), static_cast<float>(y));
          ++n;
        }
    // With no red pixel the result is (-1, -1), which lies outside the picture, so a box that was
    // not drawn fails the position checks instead of dividing by zero.
    return n ? sum / static_cast<float>(n) : engine::Vec2(-1.0f);
  }
  const render::ModelPass& pass() { return renderer().scene().models(); }
};

// The model's colour against a primitive box of the colour it should come to, both lit alike.
TEST_F(ModelRender, APartShowsItsBaseColourOverriddenTintedAndShadedByItsVertexColour) {
  camera_at({0, 0, -3}, {0, 0, 0});
  Node& node = world.create_node("model");
  const Vec4 white(1.0f);
  // Each expected colour is the base or its override, multiplied channel by channel by tint and
  // vertex colour. Tinting (0.1, 0.5, 0.2) by (0.5, 1, 2) gives (0.05, 0.5, 0.4), and shading
  // (0.6, 0.3, 0.15) by (0.5, 0.5, 1) gives (0.3, 0.15, 0.15). The "Skin" override must change
  // nothing, because the part's material is named "Top".
  const struct {
    const char* what;
    const char* override_name;
    Vec4 override_colour;
    Vec4 tint;
    Vec4 vertex;
    Vec3 expected;  // linear
  } cases[] = {
      {"base colour alone", "", white, white, Vec4(-1), {0.6f, 0.3f, 0.15f}},
      {"an override of its material",
       "Top",
       {0.1f, 0.5f, 0.2f, 1},
       white,
       Vec4(-1),
       {0.1f, 0.5f, 0.2f}},
      {"an override of another material",
       "Skin",
       {0.1f, 0.5f, 0.2f, 1},
       white,
       Vec4(-1),
       {0.6f, 0.3f, 0.15f}},
      {"a tint over the override",
       "Top",
       {0.1f, 0.5f, 0.2f, 1},
       {0.5f, 1.0f, 2.0f, 1},
       Vec4(-1),
       {0.05f, 0.5f, 0.4f}},
      {"a vertex colour", "", white, white, {0.5f, 0.5f, 1.0f, 1.0f}, {0.3f, 0.15f, 0.15f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new holder that is switched off after its draw, so the model and the
    // reference box stand in the same place but are never in one picture.
    Node& holder = world.create_node("holder", &node);
    engine::ModelRenderer& r = add_model(holder, box_geometry(Vec3(0), -1, c.vertex),
                                         material("Top", {0.6f, 0.3f, 0.15f, 1}));
    if (*c.override_name) r.set_color(c.override_name, c.override_colour);
    r.tint = c.tint;
    const auto model = draw();
    EXPECT_EQ(gl_error, GL_NO_ERROR);
    holder.set_active(false);

    Node& reference = world.create_node("reference");
    auto& mesh = reference.add_component<engine::MeshRenderer>();
    // The expected values are linear while the primitive's colour is given in sRGB, so they are
    // converted first; without that the reference would come out too dark.
    mesh.color = {render::linear_to_srgb(c.expected.x), render::linear_to_srgb(c.expected.y),
                  render::linear_to_srgb(c.expected.z), 1.0f};
    const auto primitive = draw();
    reference.set_active(false);

    // Both samples lie on the front face: it is 2.5 units from the camera and about 62 pixels
    // wide, so 20 pixels right of the centre is still inside its 31 pixel half width.
    for (auto [x, y] : {std::pair{width / 2, height / 2}, std::pair{width / 2 + 20, height / 2}})
      for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(model.at(x, y)[i], primitive.at(x, y)[i], 3) << "channel " << i;
  }
}

// The base is black, so red in the second picture can come only from the added emission. The limit
// of 40 in the first leaves room for light reflected by a black surface. The last limit is much
// tighter because the part must vanish altogether, although its emission is still set.
TEST_F(ModelRender, EmissiveAddsLightAndAFullyClearTintHidesThePart) {
  camera_at({0, 0, -3}, {0, 0, 0});
  Node& node = world.create_node("model");
  auto& r = add_model(node, box_geometry(), material("Body", {0, 0, 0, 1}));
  const auto dark = draw();
  EXPECT_LT(dark.at(width / 2, height / 2)[0], 40);
  r.emissive_add = {1.0f, 0.0f, 0.0f};
  EXPECT_TRUE(reddish(draw().at(width / 2, height / 2)));
  r.tint.w = 0.0f;
  EXPECT_LT(draw().at(width / 2, height / 2)[0], 5);
}

// Two joints, the second a metre up; a red box hangs off the second, a metre and a half out.
TEST_F(ModelRender, ASkinnedPartFollowsItsJointAsTheJointBends) {
  // The camera looks straight along z at the plane in which the arm bends, so the turn shows as a
  // move across the picture.
  engine::Camera& cam = camera_at({0, 1.5f, -8}, {0, 1.5f, 0});
  Node& root = world.create_node("Hips");
  Node& arm = world.create_node("Arm", &root);
  arm.set_local_position({0, 1, 0});
  Node& holder = world.create_node("Body");
  holder.set_local_position({5, 5, 5});  // a skinned part ignores its own node
  auto& r = add_model(holder, box_geometry({1.5f, 1.0f, 0.0f}, 1, Vec4(-1.0f), 0.3f),
                      material("Skin", {0, 0, 0, 1}, {1, 0, 0}));
  // The two lists run in parallel, and the mesh's joint number is an index into them: 1 means the
  // arm. The arm's inverse bind takes off its rest height of one, so the box centre (1.5, 1, 0)
  // becomes (1.5, 0, 0) in the arm's own space and returns to (1.5, 1, 0) while the arm is at
  // rest.
  r.joints = {engine::Ref<Node>(root), engine::Ref<Node>(arm)};
  r.inverse_bind = {engine::Mat4(1.0f),
                    glm::translate(engine::Mat4(1.0f), Vec3(0.0f, -1.0f, 0.0f))};

  // Draws a new frame and compares the middle of the red area with the projection of the given
  // point. Two pixels of slack cover the box's depth and the rounding to whole pixels.
  auto expect_at = [&](Vec3 world_point) {
    const auto p = draw();
    EXPECT_EQ(gl_error, GL_NO_ERROR);
    const engine::Vec2 seen = red_centroid(p);
    const Vec3 expected = cam.world_to_screen(world_point);
    EXPECT_NEAR(seen.x, expected.x, 2.0f);
    EXPECT_NEAR(seen.y, expected.y, 2.0f);
  };
  expect_at({1.5f, 1.0f, 0.0f});  // the bind pose
  arm.set_local_euler({0, 0, 90});
  // The box centre in the arm's space, carried through the arm's present matrix. A quarter turn
  // about z moves it from 1.5 beside the joint to 1.5 above or below it, a distance of about 2.12.
  // The assertion makes sure the bend is large enough to tell a box that moved from one that did
  // not.
  const Vec3 bent(arm.world_matrix() * Vec4(1.5f, 0.0f, 0.0f, 1.0f));
  ASSERT_GT(glm::length(bent - Vec3(1.5f, 1.0f, 0.0f)), 1.0f);
  expect_at(bent);
  // The arm is a child of the root, so moving the root by -1 in x must carry the bent box along by
  // the same amount.
  root.set_local_position({-1.0f, 0.0f, 0.0f});
  expect_at(bent - Vec3(1.0f, 0.0f, 0.0f));
  // A joint that is gone leaves the part where its node puts it, unskinned.
  r.joints[1] = engine::Ref<Node>();
  // Without skinning the holder's own position counts, and at (5, 5, 5) it would put the box at
  // (6.5, 6, 5). From the origin the box appears at its modelled offset, although the root is
  // still moved and the arm still bent.
  holder.set_local_position({0, 0, 0});
  expect_at({1.5f, 1.0f, 0.0f});
}

// The first and third boxes both end up at the origin: the third node stands at x = -40 but its
// mesh is offset by +40. Culling by node position instead of bounds would turn the counts from 2
// drawn and 1 culled into 1 and 2. The disabled model belongs in neither count.
TEST_F(ModelRender, AModelOutOfViewIsCulledByItsBoundsAndOneInViewIsNot) {
  camera_at({0, 0, -5}, {0, 0, 0});
  Node& a = world.create_node("seen");
  auto& seen = add_model(a, box_geometry(), material("Body", {1, 1, 1, 1}));
  seen.casts_shadow = false;
  Node& b = world.create_node("behind");
  b.set_local_position({0, 0, -12});
  add_model(b, box_geometry(), material("Body", {1, 1, 1, 1})).casts_shadow = false;
  Node& c = world.create_node("off to the side, its mesh reaching into view");
  c.set_local_position({-40, 0, 0});
  add_model(c, box_geometry({40, 0, 0}), material("Body", {1, 1, 1, 1})).casts_shadow = false;
  Node& d = world.create_node("disabled, in view");
  auto& disabled = add_model(d, box_geometry(), material("Body", {1, 1, 1, 1}));
  disabled.casts_shadow = false;
  disabled.set_enabled(false);
  draw();
  EXPECT_EQ(renderer().last_frame().mesh_instances, 2);
  EXPECT_EQ(renderer().last_frame().culled, 1);
}

TEST_F(ModelRender, AModelCastsAShadowOnTheFloorUnlessToldNotTo) {
  const Vec3 key = render::light_rig().key_dir;
  Node& floor = world.create_node("floor");
  floor.set_local_scale({16, 1, 16});
  auto& plane = floor.add_component<engine::MeshRenderer>();
  plane.shape = engine::MeshShape::Plane;
  plane.color = {0.9f, 0.9f, 0.9f, 1};
  Node& lid = world.create_node("lid");
  lid.set_local_position({0, 1.5f, 0});
  lid.set_local_scale({1, 0.05f, 1});
  auto& r = add_model(lid, box_geometry(), material("Wood", {0.3f, 0.2f, 0.1f, 1}));
  // Follows the light through the lid's centre down to the floor, where y is 1.5 - key.y * (1.5 /
  // key.y) = 0. This needs a key direction with a height other than zero. A key of (0.3, 0.6, 0),
  // for instance, gives a step of 2.5 and a shadow centred at (-0.75, 0, 0).
  const Vec3 shadow = Vec3(0, 1.5f, 0) - key * (1.5f / key.y);
  engine::Camera& cam = camera_at(shadow + Vec3(-2, 6, 2), shadow);
  const Vec3 s = cam.world_to_screen({shadow.x, 0, shadow.z});
  // A point 2.5 away along both x and z is well outside the shadow of a lid one unit wide. It
  // serves as the control that must look alike in both pictures.
  const Vec3 open = cam.world_to_screen({shadow.x + 2.5f, 0, shadow.z + 2.5f});
  const auto cast = draw();
  EXPECT_GT(renderer().last_frame().shadow_casters, 0);
  r.casts_shadow = false;
  draw();  // the map may keep last frame's casters for one frame
  const auto none = draw();
  const int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
  // The same floor point is compared with and without the shadow, so the test does not depend on
  // the floor's exact brightness. The control point below shows that the darkening is local and
  // not a change in the whole picture.
  EXPECT_LT(cast.at(x, y)[0], none.at(x, y)[0] - 30) << "no shadow under the model";
  EXPECT_NEAR(cast.at(static_cast<int>(open.x), static_cast<int>(open.y))[0],
              none.at(static_cast<int>(open.x), static_cast<int>(open.y))[0], 3);
}

// Seen edge-on, a part's edge light shows where its rim weighs 1 and not where it weighs 0, as a
// room's floor is drawn.
TEST_F(ModelRender, TheRimLightsAPartSeenEdgeOnOnlyWhereItsWeightIsAboveZero) {
  // The eye is only 0.3 above the floor and looks almost level, so the floor is met at a grazing
  // angle, which is where edge light appears.
  camera_at({0, 0.3f, -3}, {0, 0.1f, 6});
  Node& floor = world.create_node("floor");
  floor.set_local_scale({16, 0.02f, 16});
  auto& r = add_model(floor, box_geometry(), material("Boards", {0.3f, 0.3f, 0.3f, 1}));
  r.casts_shadow = false;
  const auto rimmed = draw();
  r.rim = 0.0f;
  const auto plain = draw();
  // The product is taken first, giving 900 / 8 = 112 for a height of 180, a little below the
  // middle row; 5 / 8 on its own would be 0 in integers.
  const int x = width / 2, y = height * 5 / 8;  // the floor, a few metres off
  for (int i = 0; i < 3; ++i) EXPECT_GT(rimmed.at(x, y)[i], plain.at(x, y)[i] + 8) << i;
  // Without this check a floor missing from the second picture would leave black there, and the
  // comparison above would pass for the wrong reason.
  EXPECT_GT(plain.at(x, y)[0], 20) << "the floor is not drawn";
}

TEST_F(ModelRender, ABlendedPartLetsWhatIsBehindItShowThrough) {
  camera_at({0, 0, -4}, {0, 0, 0});
  Node& back = world.create_node("red wall");
  back.set_local_position({0, 0, 2});
  back.set_local_scale({6, 6, 0.1f});
  auto& wall = back.add_component<engine::MeshRenderer>();
  wall.color = {1, 0, 0, 1};
  wall.unlit = true;
  Node& front = world.create_node("wing");
  // The test keeps its own pointer to the material so that it can switch the blend mode later on
  // the very object the part holds.
  auto wing = material("Wings", {0.0f, 0.0f, 1.0f, 0.5f});
  wing->blend = engine::BlendMode::Blend;
  add_model(front, box_geometry(), wing).casts_shadow = false;
  const auto p = draw();
  // The wing's base colour has no red and the unlit wall has no blue, so the two channels tell
  // separately whether the wall shows through and whether the wing was drawn.
  const std::uint8_t* c = p.at(width / 2, height / 2);
  EXPECT_GT(c[0], 90) << "the red behind is hidden";
  EXPECT_GT(c[2], 60) << "the blue part is missing";
  wing->blend = engine::BlendMode::Opaque;
  EXPECT_LT(draw().at(width / 2, height / 2)[0], 20) << "an opaque part hides what is behind";
}

// Three owners hold the mesh: the local pointer and one part in each model. All three have to let
// go before the buffers may be freed, which is why the pointer is reset and both part lists are
// cleared.
TEST_F(ModelRender, GpuBuffersAreSharedByMeshIdAndFreedOnceNoModelHoldsTheMesh) {
  camera_at({0, 0, -5}, {0, 0, 0});
  auto shared = box_geometry();
  auto mat = material("Body", {1, 1, 1, 1});
  Node& a = world.create_node("a");
  auto& first = add_model(a, shared, mat);
  Node& b = world.create_node("b");
  b.set_local_position({1.5f, 0, 0});
  auto& second = add_model(b, shared, mat);
  draw();
  EXPECT_EQ(pass().cached_meshes(), 1u);
  shared.reset();
  first.parts.clear();
  second.parts.clear();
  // Freed on a later sweep, within a couple of seconds of frames.
  for (int i = 0; i < 200 && pass().cached_meshes() > 0; ++i) draw();
  EXPECT_EQ(pass().cached_meshes(), 0u);
}

// The committed human, through the real loader: every body is skinned within the palette, draws
// without a GL error, and follows its hips.
TEST_F(ModelRender, TheCommittedHumanDrawsSkinnedAndFollowsItsHips) {
  const std::string file = engine::asset_folder() + "/models/human.glb";
  engine::ModelRef model;
  try {
    model = engine::load_model(file);
  } catch (const engine::ModelError& e) {
    // FAIL also returns from the test, so the model is not used below when loading failed.
    FAIL() << e.what();
  }
  // A skin with more joints than the palette holds would have vertices that point at matrices the
  // shader does not have.
  for (const engine::ModelSkin& skin : model->skins)
    EXPECT_LE(skin.joints.size(), static_cast<std::size_t>(render::kMaxModelJoints));
  engine::Camera& cam = camera_at({0, 1.0f, -3.5f}, {0, 0.9f, 0});
  Node& holder = world.create_node("human");
  engine::instantiate_model(world, *model, holder);
  // One body at a time, as the game shows them.
  const char* bodies[] = {"BodyCasual", "BodyDress", "BodySuit", "man-skeleton"};
  // Switches the named body on and the others off. A name the model lacks is passed over here and
  // shows up later as a picture with too few lit pixels.
  auto show_only = [&](const char* body) {
    for (const char* b : bodies)
      if (Node* n = holder.find_descendant(b)) n->set_active(std::string(b) == body);
  };
  // Counts the pixels whose three channels add up to more than 30, which leaves out the black
  // background, and reports their mean column through `mean_x`, or -1 when there are none.
  auto lit_pixels = [](const offscreen_gl::Pixels& p, float* mean_x) {
    int n = 0;
    float sum = 0.0f;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (p.at(x, y)[0] + p.at(x, y)[1] + p.at(x, y)[2] > 30) {
          ++n;
          sum += static_cast<float>(x);
        }
    *mean_x = n ? sum / static_cast<float>(n) : -1.0f;
    return n;
  };
  Node* hips = holder.find_descendant("Hips");
  ASSERT_NE(hips, nullptr);
  for (const char* body : bodies) {
    SCOPED_TRACE(body);
    show_only(body);
    // Sets only x to zero and keeps the height and depth. The previous body's turn left the hips
    // 0.8 to the side, and without this the moves would add up from one body to the next.
    hips->set_local_position(hips->local_position() * Vec3(0, 1, 1));
    float centre = 0.0f;
    const auto picture = draw();
    const int area = lit_pixels(picture, &centre);
    EXPECT_EQ(gl_error, GL_NO_ERROR);
    // In a 320 x 180 picture this asks for more than 288 lit pixels, and the centre may be up to
    // 32 pixels off since a body need not be symmetrical.
    EXPECT_GT(area, width * height / 200) << "the body is too small or missing";
    EXPECT_NEAR(centre, cam.world_to_screen({0, 0.9f, 0}).x, width * 0.1f);
    hips->set_local_position(hips->local_position() + Vec3(0.8f, 0, 0));
    float moved = 0.0f;
    lit_pixels(draw(), &moved);
    // The mean column must shift by more than 25.6 pixels. A body drawn from its node alone,
    // without its joints, would stay where it was.
    EXPECT_GT(moved, centre + width * 0.08f) << "the skinned body stayed behind its hips";
  }
}

}  // namespace
