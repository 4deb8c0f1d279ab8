/*
 * Packs the vertex, skin and animation data of a tiny skinned model into one shared buffer, then
 * links materials, mesh, nodes, skin, animation and scene to it by index. The two add helpers
 * append bytes and hand back the accessor number that the later steps store, so data must be added
 * before whatever refers to it. Tests take the model from make, may alter it through the numbers
 * in Parts, and turn it into file bytes with write.
 */
#pragma once

// A small glTF model written by code, for the loader's tests: a root node "Arm" with a child
// "Hand" at (1, 2, 3) turned 90 degrees about glTF's +Y, a one-triangle mesh "Nail" on the hand
// skinned to both nodes, a material "Skin", and an animation "Wave" turning the hand. Tests change
// the tinygltf model before it is written to make broken files.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/model/gltf_library.h"

namespace test_model {

// Sine and cosine of 45 degrees alike: a quaternion holds half the angle, so a 90 degree turn
// about Y is (0, s, 0, s) in x, y, z, w order.
inline constexpr float kHalfTurnSin = 0.70710678f;

// Appends floats to buffer 0 as a view and an accessor of `type`; returns the accessor.
inline int add_floats(tinygltf::Model& m, const std::vector<float>& values, int type,
                      int target = 0) {
  tinygltf::Buffer& buffer = m.buffers[0];
  tinygltf::BufferView view;
  view.buffer = 0;
  // Taken before the bytes are appended, while the buffer's size is still the start of this view.
  view.byteOffset = buffer.data.size();
  view.byteLength = values.size() * sizeof(float);
  // 0 leaves the target unspecified, as for the matrices and key frames, which are not vertex or
  // index data.
  view.target = target;
  const auto* bytes = reinterpret_cast<const unsigned char*>(values.data());
  buffer.data.insert(buffer.data.end(), bytes, bytes + view.byteLength);
  m.bufferViews.push_back(view);
  tinygltf::Accessor a;
  a.bufferView = static_cast<int>(m.bufferViews.size()) - 1;
  a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
  a.type = type;
  // Counts elements, not floats: 9 floats as VEC3 give 3.
  a.count = values.size() / static_cast<std::size_t>(
                                tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(type)));
  // glTF requires bounds on key frame times. First and last serve as min and max only when the
  // values ascend, as 0 and 1.5 do.
  if (type == TINYGLTF_TYPE_SCALAR && !values.empty()) {
    a.minValues = {values.front()};
    a.maxValues = {values.back()};
  }
  m.accessors.push_back(a);
  return static_cast<int>(m.accessors.size()) - 1;
}

inline int add_u16(tinygltf::Model& m, const std::vector<std::uint16_t>& values, int type,
                   int target = 0) {
  tinygltf::Buffer& buffer = m.buffers[0];
  while (buffer.data.size() % 4) buffer.data.push_back(0);
  tinygltf::BufferView view;
  view.buffer = 0;
  view.byteOffset = buffer.data.size();
  // The padding is not counted: three indices take 6 bytes here while the buffer grows by 8, so
  // that a float view added next starts on a multiple of four.
  view.byteLength = values.size() * sizeof(std::uint16_t);
  view.target = target;
  const auto* bytes = reinterpret_cast<const unsigned char*>(values.data());
  buffer.data.insert(buffer.data.end(), bytes, bytes + view.byteLength);
  while (buffer.data.size() % 4) buffer.data.push_back(0);
  m.bufferViews.push_back(view);
  tinygltf::Accessor a;
  a.bufferView = static_cast<int>(m.bufferViews.size()) - 1;
  a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
  a.type = type;
  a.count = values.size() / static_cast<std::size_t>(
                                tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(type)));
  m.accessors.push_back(a);
  return static_cast<int>(m.accessors.size()) - 1;
}

// Accessor numbers of the model below, for tests that break one of them.
struct Parts {
  int positions, normals, indices, joints, weights, inverse_binds, times, rotations;
};

inline tinygltf::Model make(Parts* parts = nullptr) {
  tinygltf::Model m;
  m.asset.version = "2.0";
  m.buffers.resize(1);
  Parts p{};
  // A triangle in the XY plane, counter-clockwise seen from +Z (glTF's front), facing +Z.
  p.positions =
      add_floats(m, {0, 0, 0, 1, 0, 0, 0, 1, 0}, TINYGLTF_TYPE_VEC3, TINYGLTF_TARGET_ARRAY_BUFFER);
  // glTF requires bounds on positions, and add_floats fills them in for scalars only.
  m.accessors[static_cast<std::size_t>(p.positions)].minValues = {0, 0, 0};
  m.accessors[static_cast<std::size_t>(p.positions)].maxValues = {1, 1, 0};
  p.normals =
      add_floats(m, {0, 0, 1, 0, 0, 1, 0, 0, 1}, TINYGLTF_TYPE_VEC3, TINYGLTF_TARGET_ARRAY_BUFFER);
  // Four weights per vertex, paired with the joints below: the first vertex follows joint 0, the
  // second is shared half and half, the third follows joint 1 through its second slot.
  p.weights = add_floats(m, {1, 0, 0, 0, 0.5f, 0.5f, 0, 0, 0, 1, 0, 0}, TINYGLTF_TYPE_VEC4,
                         TINYGLTF_TARGET_ARRAY_BUFFER);
  p.joints = add_u16(m, {0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0}, TINYGLTF_TYPE_VEC4,
                     TINYGLTF_TARGET_ARRAY_BUFFER);
  p.indices = add_u16(m, {0, 1, 2}, TINYGLTF_TYPE_SCALAR, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
  std::vector<float> binds;
  for (float x : {0.0f, -1.0f}) {
    // Matrices are stored by column, so x at element 12 is the translation along X: none for the
    // first joint, -1 for the second.
    const std::vector<float> id{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, 0, 0, 1};
    binds.insert(binds.end(), id.begin(), id.end());
  }
  p.inverse_binds = add_floats(m, binds, TINYGLTF_TYPE_MAT4);
  p.times = add_floats(m, {0.0f, 1.5f}, TINYGLTF_TYPE_SCALAR);
  // One quaternion per key time: no turn at 0, then 90 degrees about Y at 1.5 seconds.
  p.rotations = add_floats(m, {0, 0, 0, 1, 0, kHalfTurnSin, 0, kHalfTurnSin}, TINYGLTF_TYPE_VEC4);

  tinygltf::Material skin;
  skin.name = "Skin";
  skin.pbrMetallicRoughness.baseColorFactor = {0.5, 0.25, 0.125, 1.0};
  skin.emissiveFactor = {0.0, 0.1, 0.0};
  m.materials.push_back(skin);

  tinygltf::Primitive prim;
  prim.attributes = {{"POSITION", p.positions},
                     {"NORMAL", p.normals},
                     {"JOINTS_0", p.joints},
                     {"WEIGHTS_0", p.weights}};
  prim.indices = p.indices;
  prim.material = 0;
  prim.mode = TINYGLTF_MODE_TRIANGLES;
  tinygltf::Mesh mesh;
  mesh.name = "Nail";
  mesh.primitives.push_back(prim);
  m.meshes.push_back(mesh);

  // The order in m.nodes fixes the numbers used by children, skin joints, the animation target and
  // the scene: arm 0, hand 1, nail 2. The nail node is a child of the arm; only the skin ties its
  // mesh to the hand.
  tinygltf::Node arm, hand, nail;
  arm.name = "Arm";
  arm.children = {1, 2};
  hand.name = "Hand";
  hand.translation = {1.0, 2.0, 3.0};
  hand.rotation = {0.0, kHalfTurnSin, 0.0, kHalfTurnSin};
  nail.name = "Nail";
  nail.mesh = 0;
  nail.skin = 0;
  m.nodes = {arm, hand, nail};

  tinygltf::Skin s;
  s.name = "Rig";
  // JOINTS_0 values index this list, not the nodes, though here both numberings agree.
  s.joints = {0, 1};
  s.inverseBindMatrices = p.inverse_binds;
  m.skins.push_back(s);

  tinygltf::Animation wave;
  wave.name = "Wave";
  tinygltf::AnimationSampler sampler;
  sampler.input = p.times;
  sampler.output = p.rotations;
  sampler.interpolation = "LINEAR";
  wave.samplers.push_back(sampler);
  tinygltf::AnimationChannel channel;
  channel.sampler = 0;
  channel.target_node = 1;
  channel.target_path = "rotation";
  wave.channels.push_back(channel);
  m.animations.push_back(wave);

  tinygltf::Scene scene;
  scene.nodes = {0};
  m.scenes.push_back(scene);
  m.defaultScene = 0;
  if (parts) *parts = p;
  return m;
}

inline std::vector<std::uint8_t> write(const tinygltf::Model& m) {
  tinygltf::TinyGLTF writer;
  std::ostringstream out;
  // The last two arguments turn pretty printing off and binary output on, giving a single GLB.
  writer.WriteGltfSceneToStream(&m, out, false, true);
  const std::string s = out.str();
  return {s.begin(), s.end()};
}

inline std::vector<std::uint8_t> bytes() { return write(make()); }

}  // namespace test_model
