/*
 * Checks that a binary glTF model loads into scene axes, turns into nodes and renderers, plays its
 * clip, and is refused with a telling error when damaged. The parser tests start from a small
 * model built in memory, some changing it before it is serialised. One table pairs damaged files
 * with the error text they must cause; another holds valid but unusual layouts that must give the
 * same triangle and picture. The last group writes real files to a folder of its own, because the
 * cache and the size limit work on paths. The cache outlives a test, so that group empties it
 * before and after.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/animation/clip_player.h"
#include "engine/model/model_cache.h"
#include "engine/model/model_instance.h"
#include "engine/model/model_loader.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "support/test_model.h"

namespace {

using engine::ModelError;
using engine::ModelRenderer;
using engine::Node;
using engine::Quat;
using engine::Vec3;
using engine::Vec4;
using engine::World;

// Absolute tolerance per component, wide enough for the rounding of float rotations on values of
// about 1 to 3.
constexpr float kEps = 1e-4f;

// The bytes come from memory; the name is what a ModelError has to carry, and the broken-file test
// compares against exactly this text.
engine::ModelRef parse(const std::vector<std::uint8_t>& bytes) {
  return engine::parse_model(bytes, "models/hand.glb");
}

void expect_near(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, kEps);
  EXPECT_NEAR(a.y, b.y, kEps);
  EXPECT_NEAR(a.z, b.z, kEps);
}

TEST(ModelLoader, MirrorsXTurnsRotationsAndWindingIntoSceneAxes) {
  const engine::ModelRef model = parse(test_model::bytes());
  const int hand = model->find_node("Hand");
  ASSERT_GE(hand, 0);
  const engine::ModelNode& node = model->nodes[static_cast<std::size_t>(hand)];
  // The mirror changes the sign of x alone, so y and z arrive as they stand in the file.
  expect_near(node.position, {-1.0f, 2.0f, 3.0f});
  // A quarter turn about glTF's +Y takes its +Z to its +X, which is the scene's -X.
  expect_near(engine::rotate(node.rotation, engine::kForward), {-1.0f, 0.0f, 0.0f});
  expect_near(engine::rotate(node.rotation, engine::kUp), engine::kUp);

  ASSERT_EQ(model->meshes.size(), 1u);
  ASSERT_EQ(model->meshes[0].parts.size(), 1u);
  const engine::MeshGeometry& mesh = *model->meshes[0].parts[0].mesh;
  ASSERT_EQ(mesh.positions.size(), 3u);
  expect_near(mesh.positions[1], {-1.0f, 0.0f, 0.0f});
  expect_near(mesh.positions[2], {0.0f, 1.0f, 0.0f});
  expect_near(mesh.normals[0], {0.0f, 0.0f, 1.0f});
  // Bounds have to be taken after the mirror. Negating x in a range of 0 to 1 without swapping its
  // ends would give a minimum of 0 and a maximum of -1.
  expect_near(mesh.bounds_min, {-1.0f, 0.0f, 0.0f});
  expect_near(mesh.bounds_max, {0.0f, 1.0f, 0.0f});
  // The triangle faced glTF's +Z and still faces +Z: its winding follows the mirror.
  ASSERT_EQ(mesh.indices.size(), 3u);
  const Vec3 a = mesh.positions[mesh.indices[0]], b = mesh.positions[mesh.indices[1]],
             c = mesh.positions[mesh.indices[2]];
  // The cross product of two edges points to the side the triangle faces. Mirroring x alone would
  // turn it to -Z for the order 0, 1, 2; exchanging the last two corners, to 0, 2, 1, brings it
  // back to +Z, along the normal.
  EXPECT_GT(glm::dot(glm::cross(b - a, c - a), mesh.normals[0]), 0.0f);

  // The second joint's inverse bind moved -1 along glTF's x: +1 along the scene's.
  ASSERT_EQ(model->skins.size(), 1u);
  ASSERT_EQ(model->skins[0].inverse_bind.size(), 2u);
  // glm stores matrices by column, so index 3 is the translation column.
  expect_near(Vec3(model->skins[0].inverse_bind[1][3]), {1.0f, 0.0f, 0.0f});
  expect_near(Vec3(model->skins[0].inverse_bind[0][3]), {0.0f, 0.0f, 0.0f});
}

TEST(ModelLoader, ReadsMaterialsSkinWeightsAndClipsByName) {
  const engine::ModelRef model = parse(test_model::bytes());
  const engine::Material& skin = *model->meshes[0].parts[0].material;
  EXPECT_EQ(skin.name, "Skin");
  // 0.5, 0.25 and 0.125 are exact in binary and can be compared for equality. The 0.1 in the
  // emissive colour is not, so it gets the tolerance.
  EXPECT_EQ(skin.base_color, Vec4(0.5f, 0.25f, 0.125f, 1.0f));
  expect_near(skin.emissive, {0.0f, 0.1f, 0.0f});
  EXPECT_EQ(skin.blend, engine::BlendMode::Opaque);

  const engine::MeshGeometry& mesh = *model->meshes[0].parts[0].mesh;
  ASSERT_EQ(mesh.joints.size(), 3u);
  // The second vertex hangs half on joint 0 and half on joint 1; its last two slots have weight 0
  // and add nothing.
  EXPECT_EQ(mesh.joints[1], glm::u16vec4(0, 1, 0, 0));
  EXPECT_EQ(mesh.weights[1], Vec4(0.5f, 0.5f, 0.0f, 0.0f));

  EXPECT_EQ(model->clip("Missing"), nullptr);
  const engine::ClipRef wave = model->clip("Wave");
  ASSERT_NE(wave, nullptr);
  EXPECT_FLOAT_EQ(wave->length, 1.5f);
  ASSERT_EQ(wave->tracks.size(), 1u);
  // A track names its target by a path of node names that starts at the model's root node, so the
  // clip can be sampled on whatever node holds that root.
  EXPECT_EQ(wave->tracks[0].path, "Arm/Hand");
  EXPECT_EQ(wave->tracks[0].channel, engine::Channel::Orientation);
  EXPECT_EQ(model->path_of(model->find_node("Nail")), "Arm/Nail");
}

TEST(ModelInstance, MakesNamedNodesRenderersAndSkinsAClipPlayerMoves) {
  const engine::ModelRef model = parse(test_model::bytes());
  World world;
  Node& holder = world.create_node("holder");
  const std::vector<Node*> roots = engine::instantiate_model(world, *model, holder);
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(roots[0]->name(), "Arm");
  Node* hand = roots[0]->find_child("Hand");
  Node* nail = roots[0]->find_child("Nail");
  ASSERT_TRUE(hand && nail);
  expect_near(hand->local_position(), {-1.0f, 2.0f, 3.0f});
  auto* renderer = nail->get_component<ModelRenderer>();
  ASSERT_NE(renderer, nullptr);
  ASSERT_EQ(renderer->joints.size(), 2u);
  // The joints must be the nodes made for this instance, listed in the skin's order. The inverse
  // binds are matched to them by position, so a different order would deform the mesh with the
  // wrong matrices.
  EXPECT_EQ(renderer->joints[0].get(), roots[0]);
  EXPECT_EQ(renderer->joints[1].get(), hand);
  EXPECT_EQ(renderer->inverse_bind, model->skins[0].inverse_bind);

  // Colours by material name, and only on renderers that draw that material.
  engine::set_material_color(holder, "Skin", Vec4(1.0f, 0.0f, 0.0f, 1.0f));
  // No part of this renderer draws a material of that name, so the call must leave no entry
  // behind; the override count of 1 below checks it.
  engine::set_material_color(holder, "Hair", Vec4(0.0f, 1.0f, 0.0f, 1.0f));
  EXPECT_EQ(renderer->base_color(*renderer->parts[0].material), Vec4(1.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(renderer->color_overrides.size(), 1u);

  // Halfway through "Wave" the hand has turned by half of its quarter turn (slerped).
  auto& player = holder.add_component<engine::ClipPlayer>();
  player.add_clip(model->clip("Wave"));
  // The clip is sampled by hand and no frame is run, so the time is exact. 0.75 of 1.5 seconds is
  // a fraction of 0.5, which makes 45 degrees of the 90: forward then has equal shares of -X and
  // +Z.
  model->clip("Wave")->sample(holder, 0.75f);
  expect_near(engine::rotate(hand->local_rotation(), engine::kForward),
              {-test_model::kHalfTurnSin, 0.0f, test_model::kHalfTurnSin});
  // At the clip's full length the last key holds completely: the whole quarter turn, not a wrap
  // back to the start.
  model->clip("Wave")->sample(holder, 1.5f);
  expect_near(engine::rotate(hand->local_rotation(), engine::kForward), {-1.0f, 0.0f, 0.0f});
}

TEST(ModelInstance, AFilteredNodeIsNotMadeAndItsJointReadsAbsent) {
  const engine::ModelRef model = parse(test_model::bytes());
  World world;
  Node& holder = world.create_node("holder");
  // Returning false from the filter leaves a node out of the instance.
  engine::instantiate_model(world, *model, holder,
                            [](const engine::ModelNode& n) { return n.name != "Hand"; });
  Node* arm = holder.find_child("Arm");
  ASSERT_NE(arm, nullptr);
  EXPECT_EQ(arm->find_child("Hand"), nullptr);
  auto* renderer = arm->find_child("Nail")->get_component<ModelRenderer>();
  // The list keeps its length although one joint has no node. Vertices refer to joints by index,
  // so closing the gap would shift the later joints onto the wrong vertices.
  ASSERT_EQ(renderer->joints.size(), 2u);
  EXPECT_TRUE(renderer->joints[0]);
  EXPECT_FALSE(renderer->joints[1]);
}

TEST(ModelLoader, AStepClipHoldsEachKeyUntilTheNext) {
  tinygltf::Model m = test_model::make();
  // Changing the sampler's mode before writing leaves keys and values as they were, so a
  // difference in the pose comes from the interpolation alone.
  m.animations[0].samplers[0].interpolation = "STEP";
  const engine::ModelRef model = parse(test_model::write(m));
  World world;
  Node& holder = world.create_node("holder");
  engine::instantiate_model(world, *model, holder);
  Node* hand = holder.find_descendant("Hand");
  // 1.49 lies just before the second key at 1.5. Blending would have turned the hand by nearly 90
  // degrees there, while a step must still show the first key.
  for (float t : {0.0f, 0.75f, 1.49f}) {
    model->clip("Wave")->sample(holder, t);
    expect_near(engine::rotate(hand->local_rotation(), engine::kForward), engine::kForward);
  }
  model->clip("Wave")->sample(holder, 1.5f);
  expect_near(engine::rotate(hand->local_rotation(), engine::kForward), {-1.0f, 0.0f, 0.0f});
}

// The first bytes of a PNG that says it is `side` pixels square (a decoder reads no further
// before the size is refused).
std::vector<unsigned char> png_header(std::uint32_t side) {
  std::vector<unsigned char> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                 0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  // Width and then height, highest byte first as PNG stores them: a side of 4096 becomes 0, 0, 16,
  // 0.
  for (int shift = 24; shift >= 0; shift -= 8) png.push_back((side >> shift) & 0xff);
  for (int shift = 24; shift >= 0; shift -= 8) png.push_back((side >> shift) & 0xff);
  for (unsigned char b : {8, 6, 0, 0, 0, 0, 0, 0, 0}) png.push_back(b);
  return png;
}

// Appends an encoded picture to buffer 0 and makes the first material use it as its base colour.
// The texture and image numbers are fixed at 0, so the model must not have a picture or texture
// yet.
void add_picture(tinygltf::Model& m, const std::vector<unsigned char>& bytes) {
  tinygltf::Buffer& buffer = m.buffers[0];
  tinygltf::BufferView view;
  view.buffer = 0;
  // Taken before the bytes are appended, so it marks where they begin. The padding added
  // afterwards is outside the view's length and keeps the buffer's size a multiple of 4.
  view.byteOffset = buffer.data.size();
  view.byteLength = bytes.size();
  buffer.data.insert(buffer.data.end(), bytes.begin(), bytes.end());
  while (buffer.data.size() % 4) buffer.data.push_back(0);
  m.bufferViews.push_back(view);
  tinygltf::Image image;
  image.bufferView = static_cast<int>(m.bufferViews.size()) - 1;
  image.mimeType = "image/png";
  m.images.push_back(image);
  tinygltf::Texture texture;
  texture.source = 0;
  m.textures.push_back(texture);
  m.materials[0].pbrMetallicRoughness.baseColorTexture.index = 0;
}

// The bytes are made by a function that the test calls, so a case is built when it runs rather
// than when the table is filled.
struct BrokenCase {
  const char* name;
  std::function<std::vector<std::uint8_t>()> bytes;
  const char* problem;  // part of the error after the file's name
};

// Every call starts from a fresh valid model, so the damage in one case cannot reach another. The
// change gets the accessor numbers through parts and runs before serialising, which lets it break
// counts and references as well as data.
std::vector<std::uint8_t> broken(
    const std::function<void(tinygltf::Model&, const test_model::Parts&)>& change) {
  test_model::Parts parts{};
  tinygltf::Model m = test_model::make(&parts);
  change(m, parts);
  return test_model::write(m);
}

// Reads the accessor's whole view and ignores its offset, count and stride. It therefore fits
// accessors that have a packed float view in buffer 0 to themselves. memcpy avoids reading floats
// through a byte pointer.
std::vector<float> float_values(tinygltf::Model& m, int accessor) {
  const tinygltf::Accessor& a = m.accessors[static_cast<std::size_t>(accessor)];
  const tinygltf::BufferView& v = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
  std::vector<float> out(v.byteLength / sizeof(float));
  std::memcpy(out.data(), m.buffers[0].data.data() + v.byteOffset, v.byteLength);
  return out;
}

// Copies as many bytes as the view is long, so values must hold at least that many floats; fewer
// would be read past their end. Two key times, for example, take 8 bytes.
void set_float_values(tinygltf::Model& m, int accessor, const std::vector<float>& values) {
  const tinygltf::Accessor& a = m.accessors[static_cast<std::size_t>(accessor)];
  const tinygltf::BufferView& v = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
  std::memcpy(m.buffers[0].data.data() + v.byteOffset, values.data(), v.byteLength);
}

// Here i counts 16-bit numbers from the start of the view, not elements. With four joints to a
// vertex, i = 4 is the first joint of the second vertex.
void set_u16(tinygltf::Model& m, int accessor, std::size_t i, std::uint16_t value) {
  const tinygltf::Accessor& a = m.accessors[static_cast<std::size_t>(accessor)];
  const tinygltf::BufferView& v = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
  std::memcpy(m.buffers[0].data.data() + v.byteOffset + i * 2, &value, 2);
}

const std::vector<BrokenCase>& broken_cases() {
  // A local static is filled on the first call, so the test registration at namespace scope can
  // use the table whatever the order of static initialisation.
  static const std::vector<BrokenCase> cases{
      {"Empty", [] { return std::vector<std::uint8_t>{}; }, "not a usable glTF binary file"},
      {"Truncated",
       [] {
         std::vector<std::uint8_t> b = test_model::bytes();
         b.resize(b.size() / 2);
         return b;
       },
       "not a usable glTF binary file"},
      {"Text",
       [] {
         // Well-formed JSON, as in the text form of glTF, is still refused: the parser takes the
         // binary container.
         const std::string s = "{\"asset\": {\"version\": \"2.0\"}}";
         return std::vector<std::uint8_t>(s.begin(), s.end());
       },
       "not a usable glTF binary file"},
      {"AccessorCountPastItsView",
       [] {
         return broken([](tinygltf::Model& m, const test_model::Parts& p) {
           // Three normals of 12 bytes take 36; a fourth would end at 48.
           m.accessors[static_cast<std::size_t>(p.normals)].count = 4;
         });
       },
       "runs past its buffer view"},
      {"AccessorOffsetPastItsView",
       [] {
         return broken([](tinygltf::Model& m, const test_model::Parts& p) {
           // Two matrices of 64 bytes that start at 64 would end at 192, one matrix further than
           // before.
           m.accessors[static_cast<std::size_t>(p.inverse_binds)].byteOffset = 64;
         });
       },
       "runs past its buffer view"},
      {"AccessorCountHuge",
       [] {
         return broken([](tinygltf::Model& m, const test_model::Parts& p) {
           // The count has to be checked against the view before anything is allocated: 2^40
           // floats would be 4 TiB.
           m.accessors[static_cast<std::size_t>(p.times)].count = std::size_t{1} << 40;
         });
       },
       "runs past its buffer view"},
      {"ViewPastItsBuffer",
       [] {
         return broken([](tinygltf::Model& m, const test_model::Parts& p) {
           const int view = m.accessors[static_cast<std::size_t>(p.rotations)].bufferView;
           // The view keeps its length but now begins where the buffer ends, so even its first
           // byte is outside. The error names the view, not the accessor that uses it.
           m.bufferViews[static_cast<std::size_t>(view)].byteOffset = m.buffers[0].data.size();
         });
       },
       "buffer view 7 runs past its buffer"},
      {"MissingAccessor",
       [] {
         return broken([](tinygltf::Model& m, const test_model::Parts&) {
           m.meshes[0].primitives[0].attributes["NORMAL"] = 99;
         });
       },
       "accessor 99 does not exist"},
      {"SparseAccessor",
       [] {
         return broken([](tinygltf::Model& m, const test_model::Parts& p) {
           auto& a = m.accessors[static_cast<std::size_t>(p.normals)];
           a.sparse.isSparse = true;
           a.sparse.count = 1;
           // The sparse parts point at a view that exists, so sparseness itself is the problem to
           // report and not a missing view.
           a.sparse.indices.bufferView = a.bufferView;
           a.sparse.indices.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
           a.sparse.values.bufferView = a.bufferView;
         });
       },
       "is sparse"},
      {"NormalsFewerThanPositions",
       [] {
         return broken([](tinygltf::Model& m, const test_model::Parts& p) {
           // A lower count still fits the view, so the bounds check passes and the comparison with
           // the positions has to catch it.
           m.accessors[static_cast<std::size_t>(p.normals)].count = 2;
         });
       },
       "2 normals for 3 positions"},
      {"IndexPastThePositions",
       [] {
         // With 3 positions the valid indices are 0 to 2, so 3 is the smallest one out of range.
         return broken(
             [](tinygltf::Model& m, const test_model::Parts& p) { set_u16(m, p.indices, 2, 3); });
       },
       "index 3 past its 3 positions"},
      {"NotWholeTriangles",
       [] {
         return broken([](tinygltf::Model& m, const test_model::Parts& p) {
           m.accessors[static_cast<std::size_t>(p.indices)].count = 2;
         });
       },
       "not whole triangles"},
      {"NotANumber",
       [] {
         return broken([](tinygltf::Model& m, const test_model::Parts& p) {
           std::vector<float> v = float_values(m, p.positions);
           // Element 4 is the y of the second position, so checking the first vertex or the x
           // values alone would miss it.
           v[4] = std::numeric_limits<float>::quiet_NaN();
           set_float_values(m, p.positions, v);
         });
       },
       "out of range"},
      {"JointBeyondTheSkin",
       [] {
         return broken([](tinygltf::Model& m, const test_model::Parts& p) {
           set_u16(m, p.joints, 4, 2);  // the second vertex's first joint, weighted 0.5
         });
       },
       "its skin of 2 joints does not have"},
      {"JointsNotIntegers",
       [] {
         return broken([](tinygltf::Model& m, const test_model::Parts& p) {
           // The weights have four components for each vertex, as joints do, so it is their float
           // type that must be refused.
           m.meshes[0].primitives[0].attributes["JOINTS_0"] = p.weights;
         });
       },
       "joints that are not small unsigned integers"},
      {"SkinJointMissing",
       [] {
         return broken(
             [](tinygltf::Model& m, const test_model::Parts&) { m.skins[0].joints[1] = 7; });
       },
       "joint 7 does not exist"},
      {"TwoParents",
       [] {
         return broken(
             [](tinygltf::Model& m, const test_model::Parts&) { m.nodes[1].children = {2}; });
       },
       "more than one parent"},
      {"Loop",
       [] {
         // Nodes 0 and 1 become each other's child. Each then has a single parent, so the check
         // for two parents does not stop it, and the scene starts at node 2, so the loop must be
         // found without walking down from the scene's roots.
         return broken([](tinygltf::Model& m, const test_model::Parts&) {
           m.nodes[0].children = {1};
           m.nodes[1].children = {0};
           m.scenes[0].nodes = {2};
         });
       },
       "its own ancestor"},
      {"TimesRunBackwards",
       [] {
         return broken([](tinygltf::Model& m, const test_model::Parts& p) {
           set_float_values(m, p.times, {1.5f, 0.0f});
         });
       },
       "times that run backwards"},
      {"FewerValuesThanTimes",
       [] {
         return broken([](tinygltf::Model& m, const test_model::Parts& p) {
           // One rotation still fits the view; what fails is pairing it with two key times.
           m.accessors[static_cast<std::size_t>(p.rotations)].count = 1;
         });
       },
       "2 times and 1 values"},
      {"PictureTooLarge",
       [] {
         return broken([](tinygltf::Model& m, const test_model::Parts&) {
           // The picture has a header and no pixels, so this message can appear only if the size
           // is judged before decoding; a decoding attempt would report an unreadable picture
           // instead.
           add_picture(m, png_header(4096));
         });
       },
       "a picture of 4096x4096 is larger than 2048 on a side"},
      {"PictureUnreadable",
       [] {
         return broken([](tinygltf::Model& m, const test_model::Parts&) {
           add_picture(m, {1, 2, 3, 4, 5, 6, 7, 8});
         });
       },
       "a picture cannot be read"},
  };
  return cases;
}

class BrokenModel : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenModel, IsAModelErrorNamingTheFileAndTheProblem) {
  try {
    parse(GetParam().bytes());
    // FAIL records the failure and returns without throwing, so the catch below cannot swallow it.
    // An exception of another type also fails the test, as nothing here catches it.
    FAIL() << "a broken model loaded";
  } catch (const ModelError& e) {
    EXPECT_EQ(e.file(), "models/hand.glb");
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(std::string(e.what()).rfind("models/hand.glb: ", 0), 0u) << e.what();
    EXPECT_NE(e.problem().find(GetParam().problem), std::string::npos) << e.what();
  }
}

// Test names may hold only letters, digits and underscores and must be unique, so the names in the
// table have to keep to that.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenModel, testing::ValuesIn(broken_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A 2x1 PNG: one red and one half-transparent blue pixel.
const std::vector<unsigned char>& two_pixel_png() {
  static const std::vector<unsigned char> png{
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
      0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4,
      0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00, 0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
      0xcf, 0xc0, 0x00, 0x42, 0x0d, 0x00, 0x0f, 0x7a, 0x03, 0x7e, 0x77, 0xe9, 0x7f, 0x97, 0x00,
      0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  return png;
}

TEST(ModelLoader, APictureWithinTheLimitIsDecodedToRgba) {
  tinygltf::Model m = test_model::make();
  add_picture(m, two_pixel_png());
  const engine::ModelRef model = parse(test_model::write(m));
  const auto& texture = model->meshes[0].parts[0].material->base_color_texture;
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width, 2);
  EXPECT_EQ(texture->height, 1);
  // Two pixels of four bytes, left to right. The blue stays 0xff beside an alpha of 0x80, so
  // colours are not multiplied by their alpha.
  EXPECT_EQ(texture->rgba,
            (std::vector<std::uint8_t>{0xff, 0x00, 0x00, 0xff, 0x00, 0x00, 0xff, 0x80}));
  EXPECT_NE(texture->id, model->meshes[0].parts[0].mesh->id);
}

// Appends a view of raw bytes to buffer 0 (kept 4-aligned); returns the view.
int add_view(tinygltf::Model& m, const std::vector<unsigned char>& bytes, int stride = 0) {
  std::vector<unsigned char>& data = m.buffers[0].data;
  while (data.size() % 4) data.push_back(0);
  tinygltf::BufferView view;
  view.buffer = 0;
  view.byteOffset = data.size();
  view.byteLength = bytes.size();
  view.byteStride = static_cast<std::size_t>(stride);
  data.insert(data.end(), bytes.begin(), bytes.end());
  m.bufferViews.push_back(view);
  return static_cast<int>(m.bufferViews.size()) - 1;
}

template <class T>
std::vector<unsigned char> as_bytes(const std::vector<T>& values) {
  const auto* p = reinterpret_cast<const unsigned char*>(values.data());
  // The braces choose the vector's range constructor, which copies the bytes, so the result does
  // not depend on the values staying alive.
  return {p, p + values.size() * sizeof(T)};
}

// Valid files laid out otherwise than the test model: each must load to the same triangle and
// picture (a view numbered 0 is as good as any other).
struct Layout {
  const char* name;
  std::function<void(tinygltf::Model&, const test_model::Parts&)> change;
};

const std::vector<Layout>& layouts() {
  static const std::vector<Layout> cases{
      {"PictureInBufferViewZero",
       [](tinygltf::Model& m, const test_model::Parts&) {
         // Puts the picture ahead of all other data. Its 71 bytes are padded to 72 so that the
         // floats behind it stay aligned; the view below keeps the true length of 71.
         std::vector<unsigned char> front = two_pixel_png();
         while (front.size() % 4) front.push_back(0);
         std::vector<unsigned char>& data = m.buffers[0].data;
         data.insert(data.begin(), front.begin(), front.end());
         // Everything already in the buffer moved back, so each offset grows by the padded size
         // and each accessor's view number by one. This runs before the new view is inserted,
         // which leaves that view at offset 0.
         for (tinygltf::BufferView& v : m.bufferViews) v.byteOffset += front.size();
         for (tinygltf::Accessor& a : m.accessors) ++a.bufferView;
         tinygltf::BufferView view;
         view.buffer = 0;
         view.byteLength = two_pixel_png().size();
         m.bufferViews.insert(m.bufferViews.begin(), view);
         tinygltf::Image image;
         image.bufferView = 0;
         image.mimeType = "image/png";
         m.images.push_back(image);
         tinygltf::Texture texture;
         texture.source = 0;
         m.textures.push_back(texture);
         m.materials[0].pbrMetallicRoughness.baseColorTexture.index = 0;
       }},
      {"PositionsAndNormalsInterleaved",
       [](tinygltf::Model& m, const test_model::Parts& p) {
         add_picture(m, two_pixel_png());
         // Both arrays are read while their accessors still point at the packed views; after the
         // switch below float_values would return the mixed data.
         const std::vector<float> pos = float_values(m, p.positions);
         const std::vector<float> nor = float_values(m, p.normals);
         std::vector<float> both;
         for (std::size_t i = 0; i < 3; ++i) {
           both.insert(both.end(), pos.begin() + 3 * i, pos.begin() + 3 * i + 3);
           both.insert(both.end(), nor.begin() + 3 * i, nor.begin() + 3 * i + 3);
         }
         // One vertex is 6 floats, 24 bytes: position first, normal 12 bytes in. The second vertex
         // thus has its position at byte 24 and its normal at 36.
         const int view = add_view(m, as_bytes(both), 6 * sizeof(float));
         m.accessors[static_cast<std::size_t>(p.positions)].bufferView = view;
         m.accessors[static_cast<std::size_t>(p.normals)].bufferView = view;
         m.accessors[static_cast<std::size_t>(p.normals)].byteOffset = 3 * sizeof(float);
       }},
      {"ByteIndicesAfterOtherDataInTheirView",
       [](tinygltf::Model& m, const test_model::Parts& p) {
         add_picture(m, two_pixel_png());
         // The four leading 9s are not valid indices for 3 positions, so a loader that ignored the
         // accessor's offset would fail instead of passing by luck.
         const int view = add_view(m, {9, 9, 9, 9, 0, 1, 2});
         tinygltf::Accessor& a = m.accessors[static_cast<std::size_t>(p.indices)];
         a.bufferView = view;
         a.byteOffset = 4;
         a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
       }},
      {"IntIndices",
       [](tinygltf::Model& m, const test_model::Parts& p) {
         add_picture(m, two_pixel_png());
         tinygltf::Accessor& a = m.accessors[static_cast<std::size_t>(p.indices)];
         // Adding a view grows the view list and the buffer but not the accessor list, so the
         // reference a stays valid.
         a.bufferView = add_view(m, as_bytes(std::vector<std::uint32_t>{0, 1, 2}));
         a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
       }},
      {"NoIndices",
       [](tinygltf::Model& m, const test_model::Parts&) {
         add_picture(m, two_pixel_png());
         // tinygltf uses -1 for a primitive without indices. The loader must then number the
         // vertices itself and still turn the winding, since the test expects 0, 2, 1 here too.
         m.meshes[0].primitives[0].indices = -1;
       }},
  };
  return cases;
}

class OddLayout : public testing::TestWithParam<Layout> {};

TEST_P(OddLayout, LoadsTheSameTriangleAndPicture) {
  test_model::Parts parts{};
  tinygltf::Model m = test_model::make(&parts);
  GetParam().change(m, parts);
  const engine::ModelRef model = parse(test_model::write(m));
  ASSERT_EQ(model->meshes.size(), 1u);
  // Unlike an index in brackets, at throws when the mesh has no part, which fails the test
  // cleanly.
  const engine::ModelPart& part = model->meshes[0].parts.at(0);
  const engine::MeshGeometry& mesh = *part.mesh;
  ASSERT_EQ(mesh.positions.size(), 3u);
  expect_near(mesh.positions[1], {-1.0f, 0.0f, 0.0f});
  expect_near(mesh.positions[2], {0.0f, 1.0f, 0.0f});
  ASSERT_EQ(mesh.normals.size(), 3u);
  for (const Vec3& n : mesh.normals) expect_near(n, {0.0f, 0.0f, 1.0f});
  EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 2, 1}));
  ASSERT_NE(part.material->base_color_texture, nullptr);
  EXPECT_EQ(part.material->base_color_texture->width, 2);
  EXPECT_EQ(part.material->base_color_texture->rgba,
            (std::vector<std::uint8_t>{0xff, 0x00, 0x00, 0xff, 0x00, 0x00, 0xff, 0x80}));
}

INSTANTIATE_TEST_SUITE_P(Cases, OddLayout, testing::ValuesIn(layouts()),
                         [](const auto& info) { return std::string(info.param.name); });

class ModelFiles : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep runs that go on at the same time out of each other's
    // folder.
    dir_ = std::filesystem::temp_directory_path() /
           ("model_cache_" + std::to_string(::getpid()) + "_" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    // The cache is shared by the whole process, so entries or remembered failures of an earlier
    // test could otherwise answer for this one.
    engine::forget_shared_models();
  }
  void TearDown() override {
    engine::forget_shared_models();
    std::filesystem::remove_all(dir_);
  }
  // Replaces a file of the same name. The stream is a temporary, so the data is flushed and closed
  // before the path is returned.
  std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::filesystem::path dir_;
};

TEST_F(ModelFiles, AFileIsReadOnceAndSharedUntilForgotten) {
  const std::string path = write("hand.glb", test_model::bytes());
  const engine::ModelRef first = engine::shared_model(path);
  EXPECT_EQ(first->file, path);
  EXPECT_EQ(engine::shared_model(path), first);
  // The file now holds junk, so reading it again would throw; getting the first model back shows
  // that the cache answered.
  write("hand.glb", {1, 2, 3});
  EXPECT_EQ(engine::shared_model(path), first);
  engine::forget_shared_models();
  EXPECT_THROW(engine::shared_model(path), ModelError);
}

TEST_F(ModelFiles, AMissingFileIsAnErrorNamingItEveryTimeItIsAskedFor) {
  const std::string path = (dir_ / "gone.glb").string();
  // The second round must give the same message from the remembered failure as the first did from
  // the disk.
  for (int i = 0; i < 2; ++i) {
    try {
      engine::shared_model(path);
      FAIL() << "a missing model loaded";
    } catch (const ModelError& e) {
      EXPECT_EQ(std::string(e.what()), path + ": cannot be read (missing?)");
    }
  }
  // Written later, it is still the remembered failure until the cache forgets it.
  write("gone.glb", test_model::bytes());
  EXPECT_THROW(engine::shared_model(path), ModelError);
  engine::forget_shared_models();
  EXPECT_NE(engine::shared_model(path), nullptr);
}

TEST_F(ModelFiles, AFileLargerThanTheLimitIsRefusedUnread) {
  const std::string path =
      write("big.glb", std::vector<std::uint8_t>(engine::kMaxModelFileBytes + 1));
  try {
    // Calls the loader directly, so the cache plays no part in the size check.
    engine::load_model(path);
    FAIL();
  } catch (const ModelError& e) {
    EXPECT_NE(std::string(e.what()).find("larger than 16 MiB"), std::string::npos);
  }
  // At the limit the size is not the problem.
  const std::string at_limit =
      write("limit.glb", std::vector<std::uint8_t>(engine::kMaxModelFileBytes));
  try {
    engine::load_model(at_limit);
    FAIL();
  } catch (const ModelError& e) {
    // The limit itself is allowed: this file of zeros passes the size check and fails on its
    // contents, whereas one byte more was refused for its size.
    EXPECT_NE(std::string(e.what()).find("not a usable glTF"), std::string::npos) << e.what();
  }
}

}  // namespace
