/*
 * Turns the bytes of a binary glTF file into an immutable Model, or throws ModelError at the first
 * thing it cannot use. load_model reads the file, parse_model has tinygltf split it into tables,
 * and Reader converts those tables one kind at a time, in an order its steps depend on. Numbers
 * stored in buffers are reached through elements, which checks their range, and mostly through
 * floats, which also pads them to a fixed width and refuses NaN and infinity.
 */
#include "engine/model/model_loader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>

#include "engine/model/gltf_library.h"
#include "engine/model/texture_decoding.h"

namespace engine {

namespace {

// Bounds both a skin's joint list and the joint numbers stored in vertices, so the largest usable
// number is 255.
constexpr std::size_t kMaxJointsPerSkin = 256;

// The mirror of X that takes glTF's right-handed axes to the scene's left-handed ones.
Vec3 mirrored(const Vec3& v) { return {-v.x, v.y, v.z}; }
// Takes glTF's x, y, z, w order, while Quat's constructor wants w first. Mirroring X reverses
// turns about Y and Z and leaves turns about X alone: a quarter turn about Y, (0, 0.707, 0,
// 0.707), becomes (0, -0.707, 0, 0.707).
Quat mirrored(float x, float y, float z, float w) { return Quat(w, x, -y, -z); }
Mat4 mirrored(const Mat4& m) {
  // s is its own inverse, so s * m * s is the same transform expressed in mirrored axes: a
  // translation of (2, 3, 4) in m comes out as (-2, 3, 4).
  const Mat4 s = glm::scale(Mat4(1.0f), Vec3(-1.0f, 1.0f, 1.0f));
  return s * m * s;
}

// A picture's bytes are taken from its buffer view later, where the view's range is checked;
// tinygltf is only told that the picture is there.
bool keep_picture_for_later(tinygltf::Image*, const int, std::string*, std::string*, int, int,
                            const unsigned char*, int, void*) {
  return true;
}

// The elements of one accessor after its range has been checked against its buffer.
struct Elements {
  // Borrowed from the tinygltf model's buffer, so an Elements is valid only while that model
  // lives.
  const std::uint8_t* data = nullptr;
  std::size_t count = 0;
  // Bytes from the start of one element to the next, more than the element's own size when
  // attributes are interleaved.
  std::size_t stride = 0;
  int components = 0;
  int component_type = 0;
  int component_size = 0;
  bool normalized = false;

  // Gives component c of element i as a float; the caller keeps i below count and c below
  // components. Wider values are copied with memcpy because p may not be aligned for their type.
  // Normalized integers are scaled, so an unsigned byte of 51 gives 51 / 255 = 0.2, and plain 51
  // otherwise.
  float component(std::size_t i, int c) const {
    const std::uint8_t* p = data + i * stride + static_cast<std::size_t>(c * component_size);
    switch (component_type) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float f;
        std::memcpy(&f, p, sizeof f);
        return f;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return normalized ? *p / 255.0f : *p;
      case TINYGLTF_COMPONENT_TYPE_BYTE: {
        const auto v = static_cast<std::int8_t>(*p);
        // The signed range is lopsided: -128 / 127 would be about -1.008, so the result is held at
        // -1.
        return normalized ? std::max(v / 127.0f, -1.0f) : v;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        std::uint16_t v;
        std::memcpy(&v, p, sizeof v);
        return normalized ? v / 65535.0f : v;
      }
      case TINYGLTF_COMPONENT_TYPE_SHORT: {
        std::int16_t v;
        std::memcpy(&v, p, sizeof v);
        return normalized ? std::max(v / 32767.0f, -1.0f) : v;
      }
      default:
        return 0.0f;
    }
  }

  // Reads a whole number without passing through float, which cannot hold every integer above
  // 2^24. The default case takes four bytes, so the caller must have ruled out other component
  // types first, as read_primitive does.
  std::uint32_t index(std::size_t i) const {
    const std::uint8_t* p = data + i * stride;
    switch (component_type) {
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return *p;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        std::uint16_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
      }
      default: {
        std::uint32_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
      }
    }
  }
};

// Converts one parsed file. The tinygltf model and the file name are held by reference and must
// outlive the reader; the other fields collect results of early steps that later ones look up.
class Reader {
 public:
  Reader(const tinygltf::Model& g, const std::string& file) : g_(g), file_(file) {}

  ModelRef read() {
    auto model = std::make_shared<Model>();
    model->file = file_;
    // Primitives resolve materials by index, so materials come first. The joint check needs
    // meshes, nodes and skins together, and roots and clip paths need the parent links that
    // read_nodes sets.
    read_materials();
    read_meshes(*model);
    read_nodes(*model);
    read_skins(*model);
    check_skinned_meshes(*model);
    read_roots(*model);
    read_clips(*model);
    return model;
  }

 private:
  [[noreturn]] void fail(const std::string& problem) const { throw ModelError(file_, problem); }

  template <class T>
  const T& at(const std::vector<T>& list, int index, const std::string& what) const {
    // A negative index fails too, so callers test an optional reference before they come here. The
    // sign is looked at first because the cast would turn -1 into a huge number.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
      fail(what + " " + std::to_string(index) + " does not exist");
    return list[static_cast<std::size_t>(index)];
  }

  // The bytes of a buffer view, checked against its buffer.
  std::span<const std::uint8_t> view_bytes(int view_index, const std::string& what) const {
    const tinygltf::BufferView& view = at(g_.bufferViews, view_index, what + ": buffer view");
    const tinygltf::Buffer& buffer = at(g_.buffers, view.buffer, what + ": buffer");
    const std::size_t size = buffer.data.size();
    // Comparing the length with what is left after the offset avoids adding two numbers from the
    // file, whose sum could wrap round. For a buffer of 100 bytes, offset 90 and length 20 fail
    // because 20 > 10.
    if (view.byteOffset > size || view.byteLength > size - view.byteOffset)
      fail(what + ": buffer view " + std::to_string(view_index) + " runs past its buffer");
    return {buffer.data.data() + view.byteOffset, view.byteLength};
  }

  // An accessor whose every element lies inside its buffer view.
  Elements elements(int accessor_index, const std::string& what) const {
    const tinygltf::Accessor& a = at(g_.accessors, accessor_index, what + ": accessor");
    const std::string name = what + ": accessor " + std::to_string(accessor_index);
    if (a.sparse.isSparse) fail(name + " is sparse, which models here may not be");
    if (a.bufferView < 0) fail(name + " has no data");
    Elements e;
    e.components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    e.component_size =
        tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    if (e.components <= 0 || e.component_size <= 0) fail(name + " has an unknown element type");
    e.component_type = a.componentType;
    e.normalized = a.normalized;
    e.count = a.count;
    const std::span<const std::uint8_t> bytes = view_bytes(a.bufferView, name);
    // Kept apart from the stride because the last element needs no padding after it: three 12-byte
    // elements at stride 16 take 2 * 16 + 12 = 44 bytes, not 48.
    const std::size_t element = static_cast<std::size_t>(e.components * e.component_size);
    // view_bytes has already checked this view index, so it is used directly. A byteStride of 0
    // means the elements are tightly packed.
    const int view_stride = g_.bufferViews[static_cast<std::size_t>(a.bufferView)].byteStride;
    e.stride = view_stride > 0 ? static_cast<std::size_t>(view_stride) : element;
    if (e.stride < element) fail(name + " has elements wider than its stride");
    // count is checked against the bytes before it is multiplied, so nothing overflows.
    if (a.byteOffset > bytes.size() || e.count > bytes.size() ||
        (e.count > 0 && (e.count - 1) * e.stride + element > bytes.size() - a.byteOffset))
      fail(name + " runs past its buffer view");
    e.data = bytes.data() + a.byteOffset;
    return e;
  }

  // Every element as `width` floats (missing components are 0, or 1 for a fourth).
  std::vector<float> floats(int accessor, int width, const std::string& what) const {
    const Elements e = elements(accessor, what);
    if (e.components > width && !(width == 4 && e.components == 3))
      fail(what + ": accessor " + std::to_string(accessor) + " has " +
           std::to_string(e.components) + " components where " + std::to_string(width) +
           " are expected");
    // The result is flat: component c of element i lands at i * width + c, so with width 3 the y
    // of the third element is out[7].
    std::vector<float> out(e.count * static_cast<std::size_t>(width));
    for (std::size_t i = 0; i < e.count; ++i)
      for (int c = 0; c < width; ++c) {
        // A colour stored without alpha and read at width 4 thus becomes opaque: (0.2, 0.4, 0.6)
        // gives (0.2, 0.4, 0.6, 1).
        const float v = c < e.components ? e.component(i, c) : (c == 3 ? 1.0f : 0.0f);
        // A NaN would slip through comparisons made on these values later, such as the test for
        // times that run backwards.
        if (!std::isfinite(v))
          fail(what + ": accessor " + std::to_string(accessor) + " holds a number out of range");
        out[i * static_cast<std::size_t>(width) + static_cast<std::size_t>(c)] = v;
      }
    return out;
  }

  // Decodes on first use and then shares the pixels among materials that name the same texture
  // index. The key is the texture's index, not the picture's.
  std::shared_ptr<const TexturePixels> texture(int index, const std::string& what) {
    if (auto it = textures_.find(index); it != textures_.end()) return it->second;
    const tinygltf::Texture& t = at(g_.textures, index, what + ": texture");
    const tinygltf::Image& image = at(g_.images, t.source, what + ": picture");
    if (image.bufferView < 0) fail(what + ": a picture outside the file is not read");
    auto pixels = decode_texture(view_bytes(image.bufferView, what + ": picture"), file_);
    textures_[index] = pixels;
    return pixels;
  }

  void read_materials() {
    for (const tinygltf::Material& m : g_.materials) {
      auto mat = std::make_shared<Material>();
      mat->name = m.name;
      const std::string what = "material '" + m.name + "'";
      const auto& pbr = m.pbrMetallicRoughness;
      // A factor list of any other length leaves the default of Material in place.
      if (pbr.baseColorFactor.size() == 4)
        mat->base_color = Vec4(pbr.baseColorFactor[0], pbr.baseColorFactor[1],
                               pbr.baseColorFactor[2], pbr.baseColorFactor[3]);
      // Only TEXCOORD_0 is read into the mesh, so a texture laid out on another coordinate set is
      // left off rather than drawn with the wrong coordinates.
      if (pbr.baseColorTexture.index >= 0 && pbr.baseColorTexture.texCoord == 0)
        mat->base_color_texture = texture(pbr.baseColorTexture.index, what);
      if (m.emissiveFactor.size() == 3)
        mat->emissive = Vec3(m.emissiveFactor[0], m.emissiveFactor[1], m.emissiveFactor[2]);
      // Blender writes emission brighter than 1 as a strength beside the factor.
      if (auto it = m.extensions.find("KHR_materials_emissive_strength");
          it != m.extensions.end() && it->second.Has("emissiveStrength"))
        mat->emissive *= static_cast<float>(it->second.Get("emissiveStrength").GetNumberAsDouble());
      mat->double_sided = m.doubleSided;
      // Any mode string other than these two, an empty one included, counts as opaque.
      mat->blend = m.alphaMode == "BLEND"  ? BlendMode::Blend
                   : m.alphaMode == "MASK" ? BlendMode::Mask
                                           : BlendMode::Opaque;
      mat->alpha_cutoff = static_cast<float>(m.alphaCutoff);
      // A dot product of a colour with itself is not finite when any component is not, so one test
      // covers them all. It comes after the strength is multiplied in, so an overflow there is
      // caught as well.
      if (!std::isfinite(glm::dot(mat->base_color, mat->base_color)) ||
          !std::isfinite(glm::dot(mat->emissive, mat->emissive)))
        fail(what + " has a colour out of range");
      materials_.push_back(std::move(mat));
    }
  }

  // Builds one part: vertex attributes, then indices, then the material. The number of positions,
  // n, is the yardstick for the rest: the other attributes must have exactly n entries and each
  // index must be below n.
  ModelPart read_primitive(const tinygltf::Primitive& p, const std::string& what) {
    auto mesh = std::make_shared<MeshGeometry>();
    mesh->id = MeshGeometry::next_id();
    auto attribute = [&](const char* name) {
      auto it = p.attributes.find(name);
      return it == p.attributes.end() ? -1 : it->second;
    };
    const int position = attribute("POSITION");
    if (position < 0) fail(what + " has no positions");
    const std::vector<float> pos = floats(position, 3, what + " positions");
    const std::size_t n = pos.size() / 3;
    if (n == 0) fail(what + " has no positions");
    mesh->positions.resize(n);
    for (std::size_t i = 0; i < n; ++i)
      mesh->positions[i] = mirrored(Vec3(pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]));
    // Starting from a real vertex rather than from zero keeps the box tight for a mesh away from
    // the origin. This needs n to be at least 1, and the box is in mirrored space like the
    // positions.
    mesh->bounds_min = mesh->bounds_max = mesh->positions[0];
    for (const Vec3& v : mesh->positions) {
      mesh->bounds_min = glm::min(mesh->bounds_min, v);
      mesh->bounds_max = glm::max(mesh->bounds_max, v);
    }

    auto per_vertex = [&](int accessor, int width, const char* name) {
      std::vector<float> values = floats(accessor, width, what + " " + name);
      if (values.size() != n * static_cast<std::size_t>(width))
        fail(what + " has " + std::to_string(values.size() / static_cast<std::size_t>(width)) +
             " " + name + " for " + std::to_string(n) + " positions");
      return values;
    };
    if (const int a = attribute("NORMAL"); a >= 0) {
      const std::vector<float> v = per_vertex(a, 3, "normals");
      mesh->normals.resize(n);
      for (std::size_t i = 0; i < n; ++i)
        mesh->normals[i] = mirrored(Vec3(v[i * 3], v[i * 3 + 1], v[i * 3 + 2]));
    }
    if (const int a = attribute("COLOR_0"); a >= 0) {
      const std::vector<float> v = per_vertex(a, 4, "colours");
      mesh->colors.resize(n);
      for (std::size_t i = 0; i < n; ++i)
        mesh->colors[i] = Vec4(v[i * 4], v[i * 4 + 1], v[i * 4 + 2], v[i * 4 + 3]);
    }
    if (const int a = attribute("TEXCOORD_0"); a >= 0) {
      const std::vector<float> v = per_vertex(a, 2, "texture coordinates");
      mesh->uvs.resize(n);
      for (std::size_t i = 0; i < n; ++i) mesh->uvs[i] = Vec2(v[i * 2], v[i * 2 + 1]);
    }
    const int joints = attribute("JOINTS_0"), weights = attribute("WEIGHTS_0");
    if ((joints >= 0) != (weights >= 0))
      fail(what + " has joints without weights or weights without joints");
    // Stays -1 for a mesh without joints, which then fits a skin of any size.
    int max_joint = -1;
    if (joints >= 0) {
      // The type is looked at here because floats turns any component type into plain numbers, and
      // joint numbers must be whole and not negative for the 16-bit cast below.
      const int type = elements(joints, what + " joints").component_type;
      if (type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
          type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT)
        fail(what + " has joints that are not small unsigned integers");
      const std::vector<float> j = per_vertex(joints, 4, "joints");
      const std::vector<float> w = per_vertex(weights, 4, "weights");
      mesh->joints.resize(n);
      mesh->weights.resize(n);
      for (std::size_t i = 0; i < n; ++i) {
        Vec4 weight(w[i * 4], w[i * 4 + 1], w[i * 4 + 2], w[i * 4 + 3]);
        for (int c = 0; c < 4; ++c) {
          const float index = j[i * 4 + static_cast<std::size_t>(c)];
          if (index >= static_cast<float>(kMaxJointsPerSkin))
            fail(what + " names joint " + std::to_string(static_cast<int>(index)) +
                 ", beyond any skin");
          mesh->joints[i][c] = static_cast<std::uint16_t>(index);
          // Only joints that carry weight count: joints (3, 90, 0, 0) with weights (1, 0, 0, 0)
          // give 3, so a number left in an unused slot does not demand a larger skin.
          if (weight[c] > 0.0f) max_joint = std::max(max_joint, static_cast<int>(index));
          weight[c] = std::max(weight[c], 0.0f);
        }
        const float sum = weight.x + weight.y + weight.z + weight.w;
        // Weights are rescaled to a sum of 1, so (2, 1, 1, 0) becomes (0.5, 0.25, 0.25, 0). A
        // vertex without any weight is tied wholly to its first joint, which then has to count
        // towards max_joint after all.
        mesh->weights[i] = sum > 0.0f ? weight / sum : Vec4(1.0f, 0.0f, 0.0f, 0.0f);
        if (sum <= 0.0f) max_joint = std::max(max_joint, static_cast<int>(mesh->joints[i][0]));
      }
    }

    if (p.indices >= 0) {
      const Elements e = elements(p.indices, what + " indices");
      if (e.components != 1 || (e.component_type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                                e.component_type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
                                e.component_type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT))
        fail(what + " has indices that are not unsigned integers");
      mesh->indices.resize(e.count);
      for (std::size_t i = 0; i < e.count; ++i) {
        mesh->indices[i] = e.index(i);
        if (mesh->indices[i] >= n)
          fail(what + " has index " + std::to_string(mesh->indices[i]) + " past its " +
               std::to_string(n) + " positions");
      }
    } else {
      // Vertices without an index list form triangles in their stored order, so 6 positions get
      // the indices 0 to 5 and the steps below need no second case.
      mesh->indices.resize(n);
      for (std::size_t i = 0; i < n; ++i) mesh->indices[i] = static_cast<std::uint32_t>(i);
    }
    // Must come before the swap, which reaches i + 2. There a triangle 0, 1, 2 becomes 0, 2, 1.
    if (mesh->indices.size() % 3 != 0)
      fail(what + " has " + std::to_string(mesh->indices.size()) + " indices, not whole triangles");
    // The mirror turns every triangle inside out; swapping two corners turns it back.
    for (std::size_t i = 0; i < mesh->indices.size(); i += 3)
      std::swap(mesh->indices[i + 1], mesh->indices[i + 2]);

    ModelPart part;
    part.material =
        p.material >= 0 ? at(materials_, p.material, what + ": material") : default_material();
    // Keyed by the geometry's address, so it is noted before mesh is moved from; the move hands
    // over ownership and leaves the geometry where it is.
    max_joint_[mesh.get()] = max_joint;
    part.mesh = std::move(mesh);
    return part;
  }

  // Made on first need, then shared by the file's parts that name no material.
  std::shared_ptr<const Material> default_material() {
    if (!default_material_) default_material_ = std::make_shared<Material>();
    return default_material_;
  }

  // A mesh whose primitives are all skipped is still added, with no parts, because nodes refer to
  // meshes by their position in the list.
  void read_meshes(Model& model) {
    for (std::size_t m = 0; m < g_.meshes.size(); ++m) {
      const tinygltf::Mesh& mesh = g_.meshes[m];
      ModelMesh out;
      out.name = mesh.name;
      for (std::size_t i = 0; i < mesh.primitives.size(); ++i) {
        const tinygltf::Primitive& p = mesh.primitives[i];
        // Points and lines have no place in the game's look.
        if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) continue;
        out.parts.push_back(
            read_primitive(p, "mesh '" + mesh.name + "' primitive " + std::to_string(i)));
      }
      model.meshes.push_back(std::move(out));
    }
  }

  void read_nodes(Model& model) {
    const std::size_t count = g_.nodes.size();
    // Sized before the loop because a node writes the parent into its children's entries, which
    // may lie ahead of it.
    model.nodes.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      const tinygltf::Node& n = g_.nodes[i];
      ModelNode& out = model.nodes[i];
      const std::string what = "node '" + n.name + "'";
      out.name = n.name;
      // These two lookups are made for their check alone: later code indexes meshes and skins with
      // the same numbers unchecked.
      if (n.mesh >= 0) at(g_.meshes, n.mesh, what + ": mesh");
      if (n.skin >= 0) at(g_.skins, n.skin, what + ": skin");
      out.mesh = n.mesh;
      out.skin = n.skin;
      if (n.matrix.size() == 16) {
        Mat4 m;
        // glTF and glm both store matrices column by column, so entry 12 of the list becomes
        // m[3][0], the x of the translation.
        for (int c = 0; c < 4; ++c)
          for (int r = 0; r < 4; ++r)
            m[c][r] = static_cast<float>(n.matrix[static_cast<std::size_t>(c * 4 + r)]);
        m = mirrored(m);
        out.position = Vec3(m[3]);
        // The length of each axis column is taken as its scale and divided out before the rotation
        // is read: (0, 2, 0) gives 2 and (0, 1, 0). A length of 0 has to be refused before that
        // division.
        out.scale = Vec3(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
        if (out.scale.x <= 0.0f || out.scale.y <= 0.0f || out.scale.z <= 0.0f)
          fail(what + " has a matrix that squashes it flat");
        const glm::mat3 turn(Vec3(m[0]) / out.scale.x, Vec3(m[1]) / out.scale.y,
                             Vec3(m[2]) / out.scale.z);
        out.rotation = glm::normalize(glm::quat_cast(turn));
      } else {
        if (n.translation.size() == 3)
          out.position = mirrored(Vec3(n.translation[0], n.translation[1], n.translation[2]));
        if (n.rotation.size() == 4)
          out.rotation = glm::normalize(
              mirrored(static_cast<float>(n.rotation[0]), static_cast<float>(n.rotation[1]),
                       static_cast<float>(n.rotation[2]), static_cast<float>(n.rotation[3])));
        // Scale needs no mirroring: it acts along the axes, and flipping X before and after it
        // cancels out.
        if (n.scale.size() == 3) out.scale = Vec3(n.scale[0], n.scale[1], n.scale[2]);
      }
      // Squares cannot cancel each other, so a NaN or infinity in any of the ten numbers shows in
      // the sum.
      const float sum = glm::dot(out.position, out.position) + glm::dot(out.scale, out.scale) +
                        glm::dot(out.rotation, out.rotation);
      if (!std::isfinite(sum)) fail(what + " has a transform out of range");
      for (int child : n.children) {
        at(g_.nodes, child, what + ": child");
        ModelNode& c = model.nodes[static_cast<std::size_t>(child)];
        // The child's parent is still -1 unless it has been claimed already, so a child listed
        // twice by the same node fails here too.
        if (c.parent >= 0 || static_cast<std::size_t>(child) == i)
          fail(what + ": node " + std::to_string(child) + " has more than one parent");
        c.parent = static_cast<int>(i);
        out.children.push_back(child);
      }
    }
    // With one parent each, a node that cannot reach a root within `count` steps sits on a loop.
    for (std::size_t i = 0; i < count; ++i) {
      int p = model.nodes[i].parent;
      for (std::size_t steps = 0; p >= 0; ++steps) {
        // An honest climb takes fewer than count steps. Two nodes that are each other's child keep
        // climbing, pass 2 steps and fail, so later walks up the parents are sure to end.
        if (steps > count) fail("node '" + model.nodes[i].name + "' is its own ancestor");
        p = model.nodes[static_cast<std::size_t>(p)].parent;
      }
    }
  }

  void read_skins(Model& model) {
    for (const tinygltf::Skin& s : g_.skins) {
      const std::string what = "skin '" + s.name + "'";
      if (s.joints.empty() || s.joints.size() > kMaxJointsPerSkin)
        fail(what + " has " + std::to_string(s.joints.size()) + " joints (1 to " +
             std::to_string(kMaxJointsPerSkin) + " may be used)");
      ModelSkin skin;
      for (int j : s.joints) {
        at(g_.nodes, j, what + ": joint");
        skin.joints.push_back(j);
      }
      // Joints keep the identity matrix when the file gives no inverse binds.
      skin.inverse_bind.assign(skin.joints.size(), Mat4(1.0f));
      if (s.inverseBindMatrices >= 0) {
        const std::vector<float> m = floats(s.inverseBindMatrices, 16, what + " inverse binds");
        // Surplus matrices are ignored, but one too few would make the copy below read past the
        // end of m.
        if (m.size() / 16 < skin.joints.size())
          fail(what + " has fewer inverse bind matrices than joints");
        for (std::size_t j = 0; j < skin.joints.size(); ++j) {
          Mat4 ib;
          // Both sides hold 16 floats column by column, so a matrix is copied as one block.
          std::memcpy(&ib[0][0], &m[j * 16], sizeof(float) * 16);
          skin.inverse_bind[j] = mirrored(ib);
        }
      }
      model.skins.push_back(std::move(skin));
    }
  }

  // A mesh does not know its skin; only a node pairs the two, so the check is made per node. The
  // same mesh may fit one skin and fail with a smaller one: a highest joint of 24 needs at least
  // 25 joints.
  void check_skinned_meshes(const Model& model) const {
    for (const ModelNode& node : model.nodes) {
      if (node.mesh < 0 || node.skin < 0) continue;
      const std::size_t joints = model.skins[static_cast<std::size_t>(node.skin)].joints.size();
      for (const ModelPart& part : model.meshes[static_cast<std::size_t>(node.mesh)].parts)
        if (max_joint_.at(part.mesh.get()) >= static_cast<int>(joints))
          fail("node '" + node.name + "' uses a joint its skin of " + std::to_string(joints) +
               " joints does not have");
    }
  }

  // Takes the roots from the default scene, or from the first one when no default is set. Nodes
  // outside that scene stay in model.nodes, but instantiate_model does not reach them. Without
  // scenes, each node that has no parent is a root.
  void read_roots(Model& model) const {
    if (g_.scenes.empty()) {
      for (std::size_t i = 0; i < model.nodes.size(); ++i)
        if (model.nodes[i].parent < 0) model.roots.push_back(static_cast<int>(i));
      return;
    }
    const tinygltf::Scene& scene =
        at(g_.scenes, g_.defaultScene >= 0 ? g_.defaultScene : 0, "scene");
    for (int n : scene.nodes) {
      at(g_.nodes, n, "scene: node");
      // A root that also had a parent could be made twice in an instance, once by itself and once
      // below that parent.
      if (model.nodes[static_cast<std::size_t>(n)].parent >= 0)
        fail("scene: node '" + model.nodes[static_cast<std::size_t>(n)].name +
             "' has a parent and cannot be a root");
      // A node the scene lists twice is kept once, at its first place.
      if (std::find(model.roots.begin(), model.roots.end(), n) == model.roots.end())
        model.roots.push_back(n);
    }
  }

  // Makes one track for each channel that moves, turns or scales a node. The clip's length is the
  // latest key time among those tracks and stays 0 when there are none.
  void read_clips(Model& model) const {
    for (const tinygltf::Animation& a : g_.animations) {
      const std::string what = "animation '" + a.name + "'";
      auto clip = std::make_shared<AnimationClip>();
      clip->name = a.name;
      clip->length = 0.0f;
      for (const tinygltf::AnimationChannel& ch : a.channels) {
        Track track;
        if (ch.target_path == "translation")
          track.channel = Channel::Position;
        else if (ch.target_path == "rotation")
          track.channel = Channel::Orientation;
        else if (ch.target_path == "scale")
          track.channel = Channel::Scale;
        else
          continue;  // morph weights: no model of the game has morph targets
        // Checked before path_of is given the same number.
        at(g_.nodes, ch.target_node, what + ": target node");
        const tinygltf::AnimationSampler& s = at(a.samplers, ch.sampler, what + ": sampler");
        track.path = model.path_of(ch.target_node);
        // Of the interpolation modes only STEP is passed on, as a flag; cubic keys lose their
        // tangents below.
        track.step = s.interpolation == "STEP";
        const bool cubic = s.interpolation == "CUBICSPLINE";
        const std::vector<float> times = floats(s.input, 1, what + " times");
        const int width = track.channel == Channel::Orientation ? 4 : 3;
        const std::vector<float> values = floats(s.output, width, what + " values");
        const std::size_t keys = times.size();
        // Five cubic position keys need 5 * 3 * 3 = 45 floats, and the value of key 2 starts at
        // float (2 * 3 + 1) * 3 = 21.
        const std::size_t per_key = cubic ? 3 : 1;
        if (keys == 0 || values.size() != keys * per_key * static_cast<std::size_t>(width))
          fail(what + " has " + std::to_string(keys) + " times and " +
               std::to_string(values.size() / static_cast<std::size_t>(width)) + " values");
        for (std::size_t k = 0; k < keys; ++k) {
          // Neighbouring keys may share a time, but none may be earlier than the one before it,
          // which is what lets times.back() stand for the end of the track.
          if (times[k] < 0.0f || (k > 0 && times[k] < times[k - 1]))
            fail(what + " has times that run backwards");
          // A cubic key holds an in-tangent, the value and an out-tangent: the value is kept.
          const float* v =
              &values[(k * per_key + (cubic ? 1 : 0)) * static_cast<std::size_t>(width)];
          if (track.channel == Channel::Orientation) {
            const Quat q = mirrored(v[0], v[1], v[2], v[3]);
            // A quaternion of zero length describes no rotation, so it is refused before it is
            // normalized.
            if (glm::dot(q, q) <= 0.0f) fail(what + " has a rotation of zero length");
            track.quat_keys.push_back({times[k], glm::normalize(q)});
          } else {
            const Vec3 value(v[0], v[1], v[2]);
            track.keys.push_back(
                {times[k], track.channel == Channel::Position ? mirrored(value) : value});
          }
        }
        clip->length = std::max(clip->length, times.back());
        clip->tracks.push_back(std::move(track));
      }
      model.clips.push_back(std::move(clip));
    }
  }

  const tinygltf::Model& g_;
  const std::string& file_;
  // In file order, so a primitive's material number indexes it directly.
  std::vector<std::shared_ptr<const Material>> materials_;
  std::shared_ptr<const Material> default_material_;
  std::map<int, std::shared_ptr<const TexturePixels>> textures_;
  // Highest joint number each geometry really uses, written by read_primitive for
  // check_skinned_meshes.
  std::map<const MeshGeometry*, int> max_joint_;
};

}  // namespace

ModelRef parse_model(std::span<const std::uint8_t> bytes, const std::string& file) {
  // Comes before the parse, and also ensures that the size fits the unsigned int tinygltf takes.
  if (bytes.size() > kMaxModelFileBytes)
    throw ModelError(file, "is larger than " + std::to_string(kMaxModelFileBytes >> 20) + " MiB");
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(&keep_picture_for_later, nullptr);
  tinygltf::Model g;
  std::string err, warn;
  if (!loader.LoadBinaryFromMemory(&g, &err, &warn, bytes.data(),
                                   static_cast<unsigned int>(bytes.size()))) {
    while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
    // Only the first line of the parser's report is kept, so the error stays on one line; when the
    // report is empty, the warning text is used instead.
    if (const std::size_t nl = err.find('\n'); nl != std::string::npos) err.resize(nl);
    throw ModelError(file, "not a usable glTF binary file: " + (err.empty() ? warn : err));
  }
  return Reader(g, file).read();
}

ModelRef load_model(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ModelError(path, "cannot be read (missing?)");
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // tellg gives -1 on failure, which must be caught before the casts below make it a huge size.
  if (size < 0) throw ModelError(path, "cannot be read");
  // The size is known from seeking to the end, so a file that is too large is refused before
  // memory is taken for it.
  if (static_cast<std::uintmax_t>(size) > kMaxModelFileBytes)
    throw ModelError(path, "is larger than " + std::to_string(kMaxModelFileBytes >> 20) + " MiB");
  in.seekg(0);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  // Also fails when the file yields fewer bytes than were measured, so a partly filled buffer is
  // never parsed.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
    throw ModelError(path, "cannot be read");
  return parse_model(bytes, path);
}

}  // namespace engine
