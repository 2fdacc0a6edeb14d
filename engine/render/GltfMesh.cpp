/*
 * Turns a glTF file into a single Mesh. LoadGltfMesh parses the file with tinygltf, then Reader
 * walks the nodes of one scene, multiplies their matrices down the tree and appends each triangle
 * primitive, already moved to its final place. The first fault stops the walk: its text goes into
 * the caller's error string and the half-built mesh is dropped. A static initialiser registers the
 * file kind with AssetDatabase, with one entry that defers the read until it is needed and one
 * that reads at once to check the file.
 */
#include "engine/render/GltfMesh.h"

#include <tiny_gltf.h>

#include <cstring>
#include <filesystem>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/io/AssetDatabase.h"
#include "engine/render/Primitives.h"

namespace engine {
namespace {

// Textures are not drawn from mesh files; skipping their decoding keeps a
// model with images cheap and lets a bad image not spoil its geometry.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
               void*) {
  // True tells tinygltf that the image was handled; false would make the whole load fail.
  return true;
}

// Holds references to the caller's model and error string, so it must not outlive them. A method
// that returns false has already set error, so callers just pass the false upwards.
struct Reader {
  using Mat3 = glm::mat3;
  const tinygltf::Model& model;
  std::string& error;

  // The result is false in every case, so a check can report and leave in one return statement.
  bool Fail(const std::string& where, const std::string& why) {
    error = where + ": " + why;
    return false;
  }

  // Copies `components` floats per element of an accessor (float data or
  // normalised unsigned bytes and shorts), every read checked against its buffer.
  bool Floats(int index, int components, const std::string& where, std::vector<float>& out) {
    if (index < 0 || index >= static_cast<int>(model.accessors.size()))
      return Fail(where, Format("accessor {0} does not exist", index));
    const tinygltf::Accessor& a = model.accessors[static_cast<size_t>(index)];
    std::string at = Format("{0} (accessor {1})", where, index);
    int have = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    if (have != components) return Fail(at, Format("has {0} components, expected {1}", have, components));
    int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    bool isFloat = a.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT;
    bool isNorm = a.normalized && (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                                   a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT);
    // Integer data without the normalised flag is refused, because there would be no rule for
    // scaling it to the 0 to 1 range.
    if (!isFloat && !isNorm) return Fail(at, "is neither float nor normalised unsigned data");
    const unsigned char* base = nullptr;
    size_t stride = 0;
    if (!Span(a, size * components, at, base, stride)) return false;
    out.resize(a.count * static_cast<size_t>(components));
    for (size_t i = 0; i < a.count; ++i)
      for (int c = 0; c < components; ++c) {
        // With float triples at a stride of 24, component 1 of element 2 starts at byte 2 * 24 + 1
        // * 4 = 52 from base.
        const unsigned char* p = base + i * stride + static_cast<size_t>(c * size);
        float v = 0;
        if (isFloat) {
          // Copied rather than read through a float pointer, since the bytes need not be aligned
          // for a float.
          std::memcpy(&v, p, 4);
        } else if (size == 1) {
          v = static_cast<float>(*p) / 255.0f;
        } else {
          uint16_t u;
          std::memcpy(&u, p, 2);
          v = static_cast<float>(u) / 65535.0f;
        }
        if (!Math::IsFinite(v)) return Fail(at, Format("element {0} is not a finite number", i));
        out[i * static_cast<size_t>(components) + static_cast<size_t>(c)] = v;
      }
    return true;
  }

  // Reads triangle indices of 1, 2 or 4 bytes into ints. vertexCount is the count of the same
  // primitive's positions, so Append can add its offset without checking the range again.
  bool Indices(int index, size_t vertexCount, const std::string& where, std::vector<int>& out) {
    if (index < 0 || index >= static_cast<int>(model.accessors.size()))
      return Fail(where, Format("accessor {0} does not exist", index));
    const tinygltf::Accessor& a = model.accessors[static_cast<size_t>(index)];
    std::string at = Format("{0} (accessor {1})", where, index);
    if (a.type != TINYGLTF_TYPE_SCALAR) return Fail(at, "indices must be scalars");
    int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    if (a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
        a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
        a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
      return Fail(at, "indices must be unsigned integers");
    if (a.count % 3 != 0) return Fail(at, Format("{0} indices are not whole triangles", a.count));
    const unsigned char* base = nullptr;
    size_t stride = 0;
    if (!Span(a, size, at, base, stride)) return false;
    out.resize(a.count);
    for (size_t i = 0; i < a.count; ++i) {
      uint32_t v = 0;
      if (size == 1)
        v = base[i * stride];
      else if (size == 2) {
        uint16_t u;
        std::memcpy(&u, base + i * stride, 2);
        v = u;
      } else
        std::memcpy(&v, base + i * stride, 4);
      // Compared while still unsigned, so a value too large for an int is refused here instead of
      // turning negative in the cast. With 3 vertices, 2 passes and 3 fails.
      if (v >= vertexCount) return Fail(at, Format("index {0} names vertex {1} of {2}", i, v, vertexCount));
      out[i] = static_cast<int>(v);
    }
    return true;
  }

  // Where an accessor's elements start and how far apart they are, with the
  // last element checked to lie inside its buffer.
  bool Span(const tinygltf::Accessor& a, int elementSize, const std::string& at, const unsigned char*& base,
            size_t& stride) {
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(model.bufferViews.size()))
      return Fail(at, "has no buffer view");
    const tinygltf::BufferView& v = model.bufferViews[static_cast<size_t>(a.bufferView)];
    if (v.buffer < 0 || v.buffer >= static_cast<int>(model.buffers.size()))
      return Fail(at, Format("buffer view {0} names no buffer", a.bufferView));
    const std::vector<unsigned char>& data = model.buffers[static_cast<size_t>(v.buffer)].data;
    // A stride of 0 means the elements are tightly packed, so the step is the element's own size.
    stride = v.byteStride ? v.byteStride : static_cast<size_t>(elementSize);
    // Must come before the sum below, where count - 1 would wrap around for an empty accessor. The
    // callers' loops then run zero times, so base is not read.
    if (a.count == 0) {
      base = data.data();
      return true;
    }
    // The last element needs only its own bytes, not a full stride: 3 elements of 12 bytes at
    // stride 24 end at 2 * 24 + 12 = 60, not 72.
    size_t end = v.byteOffset + a.byteOffset + (a.count - 1) * stride + static_cast<size_t>(elementSize);
    if (v.byteOffset + v.byteLength > data.size() || end > v.byteOffset + v.byteLength)
      return Fail(at, "reaches past the end of its buffer");
    base = data.data() + v.byteOffset + a.byteOffset;
    return true;
  }

  // A full matrix takes precedence over separate parts. Otherwise the parts combine as translation
  // * rotation * scale, so a vertex is scaled first, then rotated, then moved; an absent part
  // leaves the matrix as it was.
  static Mat4 LocalMatrix(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
      Mat4 m;
      // Both glTF and glm store matrices column by column, so the values copy across in order.
      for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(n.matrix[static_cast<size_t>(i)]);
      return m;
    }
    Mat4 m(1);
    if (n.translation.size() == 3)
      m = glm::translate(m, Vec3(n.translation[0], n.translation[1], n.translation[2]));
    // glTF stores a quaternion as x, y, z, w while the constructor takes w first, hence index 3 in
    // front.
    if (n.rotation.size() == 4)
      m *= glm::mat4_cast(Quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                               static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
    if (n.scale.size() == 3) m = glm::scale(m, Vec3(n.scale[0], n.scale[1], n.scale[2]));
    return m;
  }

  // Visits a node and then its children, depth first. A mesh named by two nodes is appended twice,
  // once under each node's matrix.
  bool Node(int index, const Mat4& parent, int depth, Mesh& out) {
    if (index < 0 || index >= static_cast<int>(model.nodes.size()))
      return Fail(Format("node {0}", index), "does not exist");
    // Roots start at depth 0. The limit also ends the walk with an error when a node is listed
    // among its own descendants, which would otherwise recurse until the stack ran out.
    if (depth > 64) return Fail(Format("node {0}", index), "nodes nest deeper than 64 levels");
    const tinygltf::Node& n = model.nodes[static_cast<size_t>(index)];
    Mat4 world = parent * LocalMatrix(n);
    if (n.mesh >= 0 && !AddMesh(n.mesh, world, out)) return false;
    for (int child : n.children)
      if (!Node(child, world, depth + 1, out)) return false;
    return true;
  }

  // Checks only the upper bound of index: Node calls it for values from 0 up, and LoadGltfMesh
  // counts from 0.
  bool AddMesh(int index, const Mat4& world, Mesh& out) {
    if (index >= static_cast<int>(model.meshes.size())) return Fail(Format("mesh {0}", index), "does not exist");
    const tinygltf::Mesh& m = model.meshes[static_cast<size_t>(index)];
    // Normals need the inverse transpose to stay perpendicular under uneven scaling: a scale of
    // (2, 1, 1) multiplies a normal's x by 0.5, not 2. Append restores the unit length.
    Mat3 normalMatrix = glm::transpose(glm::inverse(Mat3(world)));
    for (size_t p = 0; p < m.primitives.size(); ++p) {
      const tinygltf::Primitive& prim = m.primitives[p];
      std::string where = Format("mesh {0} ('{1}') primitive {2}", index, m.name, p);
      if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;  // points and lines do not draw
      auto pos = prim.attributes.find("POSITION");
      if (pos == prim.attributes.end()) return Fail(where, "has no POSITION");
      std::vector<float> xyz, nrm, col;
      if (!Floats(pos->second, 3, where + " POSITION", xyz)) return false;
      size_t count = xyz.size() / 3;
      if (auto it = prim.attributes.find("NORMAL"); it != prim.attributes.end()) {
        if (!Floats(it->second, 3, where + " NORMAL", nrm)) return false;
        if (nrm.size() != xyz.size()) return Fail(where, "NORMAL and POSITION differ in count");
      }
      int colourComponents = 0;
      if (auto it = prim.attributes.find("COLOR_0"); it != prim.attributes.end()) {
        const auto& acc = model.accessors.at(static_cast<size_t>(std::max(0, it->second)));
        // Any type other than three components is read as four, so Floats refuses an unsuitable
        // one with its usual message.
        colourComponents = acc.type == TINYGLTF_TYPE_VEC3 ? 3 : 4;
        if (!Floats(it->second, colourComponents, where + " COLOR_0", col)) return false;
        if (col.size() / static_cast<size_t>(colourComponents) != count)
          return Fail(where, "COLOR_0 and POSITION differ in count");
      }
      Color base;
      // A primitive without a usable material is no error: base keeps the default Color.
      if (prim.material >= 0 && prim.material < static_cast<int>(model.materials.size())) {
        const auto& f = model.materials[static_cast<size_t>(prim.material)].pbrMetallicRoughness.baseColorFactor;
        if (f.size() == 4)
          base = {static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]),
                  static_cast<float>(f[3])};
      }
      std::vector<int> idx;
      if (prim.indices >= 0) {
        if (!Indices(prim.indices, count, where + " indices", idx)) return false;
      } else {
        if (count % 3 != 0) return Fail(where, Format("{0} vertices are not whole triangles", count));
        // Numbers the vertices in stored order, so that Append handles indexed and unindexed
        // primitives alike.
        for (size_t i = 0; i < count; ++i) idx.push_back(static_cast<int>(i));
      }
      Append(world, normalMatrix, xyz, nrm, col, colourComponents, base, idx, out);
    }
    return true;
  }

  // Mirrors X (glTF's +X is the engine's left) and turns the winding.
  static void Append(const Mat4& world, const Mat3& normalMatrix, const std::vector<float>& xyz,
                     const std::vector<float>& nrm, const std::vector<float>& col, int colourComponents,
                     const Color& base, const std::vector<int>& idx, Mesh& out) {
    // Works on copies of the arrays built so far and puts them back at the end, so the cost of
    // each call grows with the mesh.
    std::vector<Vec3> v = out.vertices(), n = out.normals();
    std::vector<Color> c = out.colors();
    std::vector<int> t = out.triangles();
    // Indices count from the primitive's own first vertex. If the mesh already holds 8 vertices,
    // index 2 becomes 10.
    const int first = static_cast<int>(v.size());
    const size_t count = xyz.size() / 3;
    for (size_t i = 0; i < count; ++i) {
      Vec3 p = Vec3(world * Vec4(xyz[i * 3], xyz[i * 3 + 1], xyz[i * 3 + 2], 1));
      v.emplace_back(-p.x, p.y, p.z);
      // Zero normals stand in when the file has none, keeping the array as long as the vertices.
      Vec3 nn = nrm.empty() ? Vec3(0) : Math::Normalized(normalMatrix * Vec3(nrm[i * 3], nrm[i * 3 + 1], nrm[i * 3 + 2]));
      n.emplace_back(-nn.x, nn.y, nn.z);
      Color k = base;
      if (colourComponents) {
        const float* q = &col[i * static_cast<size_t>(colourComponents)];
        // Vertex colour scales the material colour: 0.5 on a base of 0.8 gives 0.4.
        // Three-component colours leave the material's alpha as it is.
        k = {k.r * q[0], k.g * q[1], k.b * q[2], colourComponents == 4 ? k.a * q[3] : k.a};
      }
      c.push_back(k);
    }
    // Mirroring reverses which side a triangle faces; swapping its last two corners, (0, 1, 2) to
    // (0, 2, 1), turns it back.
    for (size_t i = 0; i + 2 < idx.size(); i += 3)
      t.insert(t.end(), {first + idx[i], first + idx[i + 2], first + idx[i + 1]});
    bool needNormals = nrm.empty();
    out.SetVertices(std::move(v));
    out.SetNormals(std::move(n));
    out.SetColors(std::move(c));
    out.SetTriangles(std::move(t));
    if (needNormals) out.RecalculateNormals();
  }
};

// The file is read when something first draws the mesh or reads its data;
// a headless run reads only the meshes that colliders or game logic use.
std::unique_ptr<Asset> LoadMeshAsset(const std::string& file, std::string&) {
  // Returns a mesh without opening the file, so the unnamed error parameter stays untouched;
  // faults surface when the deferred read runs.
  std::string name = std::filesystem::path(file).stem().string();
  auto mesh = std::make_unique<Mesh>(name);
  // Captures by value, because the read runs after this function's own variables are gone.
  mesh->SetDeferredRead([file, name] {
    std::string error;
    std::unique_ptr<Mesh> m = LoadGltfMesh(file, error);
    if (m) return m;
    // The object still shows; the file's fault is reported once, here, and
    // by the content check.
    Log::Error(Format("{0}: {1}; drawn as a placeholder", file, error));
    return MakePlaceholderMesh(name);
  });
  return mesh;
}

// Reads the whole file and discards the mesh, so a fault comes back in error instead of being
// covered by a placeholder.
bool CheckMeshFile(const std::string& file, std::string& error) { return LoadGltfMesh(file, error) != nullptr; }

// Registration happens while this constant is initialised; the lambda returns true only to give it
// a value.
const bool kMeshFiles = [] {
  AssetDatabase::RegisterNamedKind(TypeOf<Mesh>(), {"meshes", {".glb", ".gltf"}, LoadMeshAsset, CheckMeshFile});
  return true;
}();

}  // namespace

// Returns a mesh with at least one triangle, or nullptr with the reason in error.
std::unique_ptr<Mesh> LoadGltfMesh(const std::string& file, std::string& error) {
  tinygltf::TinyGLTF loader;
  // Has to be set before loading, since tinygltf calls it while parsing.
  loader.SetImageLoader(SkipImage, nullptr);
  tinygltf::Model model;
  std::string err, warn;
  std::error_code ec;
  // The error_code overload reports a failed lookup as false instead of throwing. A directory is
  // refused here as well.
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = "no such file";
    return nullptr;
  }
  bool binary = std::filesystem::path(file).extension() == ".glb";
  bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, file)
                   : loader.LoadASCIIFromFile(&model, &err, &warn, file);
  if (!ok) {
    // tinygltf can end its message with a line break, which would split the one-line report
    // LoadMeshAsset builds around it.
    error = err.empty() ? std::string("not a glTF 2.0 file") : err;
    while (!error.empty() && (error.back() == '\n' || error.back() == '\r')) error.pop_back();
    return nullptr;
  }
  auto mesh = std::make_unique<Mesh>(std::filesystem::path(file).stem().string());
  Reader r{model, error};
  std::vector<int> roots;
  if (!model.scenes.empty()) {
    // A missing or out-of-range default scene falls back to the first one.
    int s = model.defaultScene >= 0 && model.defaultScene < static_cast<int>(model.scenes.size())
                ? model.defaultScene
                : 0;
    roots = model.scenes[static_cast<size_t>(s)].nodes;
  } else {
    // Without scenes there are no roots to walk: each mesh is added once, untransformed, and the
    // loop over roots below does nothing.
    for (size_t i = 0; i < model.meshes.size(); ++i) {
      if (!r.AddMesh(static_cast<int>(i), Mat4(1), *mesh)) return nullptr;
    }
  }
  for (int n : roots)
    if (!r.Node(n, Mat4(1), 0, *mesh)) return nullptr;
  // Catches files that parse well but yield nothing to draw, such as one holding only lines or
  // nodes without meshes.
  if (mesh->triangles().empty()) {
    error = "has no triangles";
    return nullptr;
  }
  return mesh;
}

// Builds a magenta cube under the wanted name, with one colour for each vertex. The placeholder
// flag lets other code tell it from a mesh that was really read.
std::unique_ptr<Mesh> MakePlaceholderMesh(const std::string& name) {
  std::unique_ptr<Mesh> m = MakePrimitive(PrimitiveType::Cube);
  m->SetName(name);
  m->SetColors(std::vector<Color>(static_cast<size_t>(m->vertexCount()), Color{1, 0, 1, 1}));
  m->SetPlaceholder(true);
  return m;
}

}  // namespace engine
