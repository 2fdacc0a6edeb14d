// Built-in primitives and glTF mesh files.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "support/TempFile.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/ContentCheck.h"
#include "engine/render/GltfMesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Primitives.h"

using namespace engine;

namespace {

// A .glb: the JSON chunk (padded with spaces) and a binary chunk.
std::string Glb(const std::string& json, const std::string& bin) {
  // GLB chunks must end on a 4-byte boundary, and the padding counts in the chunk's length. The 42
  // bytes of the triangle become 44.
  auto pad = [](std::string s, char c) {
    while (s.size() % 4) s.push_back(c);
    return s;
  };
  std::string j = pad(json, ' '), b = pad(bin, '\0');
  // Copies the number in the machine's own byte order, which is what the little-endian format
  // needs on a little-endian machine.
  auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  // The total covers the 12-byte header, 8 bytes of length and type for each chunk, and the padded
  // data. With no binary data its chunk is left out altogether.
  std::string out = "glTF" + u32(2) + u32(static_cast<uint32_t>(12 + 8 + j.size() + (b.empty() ? 0 : 8 + b.size())));
  out += u32(static_cast<uint32_t>(j.size())) + "JSON" + j;
  // The explicit length of 4 keeps the zero that ends the chunk type; without it the string would
  // stop after three letters.
  if (!b.empty()) out += u32(static_cast<uint32_t>(b.size())) + std::string("BIN\0", 4) + b;
  return out;
}

// Packs the values one after another as they lie in memory, so T must be a plain type such as
// float or uint16_t.
template <class T>
std::string Bytes(std::initializer_list<T> v) {
  std::string s(v.size() * sizeof(T), '\0');
  std::memcpy(s.data(), std::data(v), s.size());
  return s;
}

// One triangle in glTF's axes, counter-clockwise seen from +Z (its front),
// painted by its material.
std::string TriangleGlb(int indexOfLastVertex = 2, size_t bufferLength = 42) {
  // Nine floats take 36 bytes and three 16-bit indices 6, which gives the default length of 42 and
  // the two buffer views below. A last index above 2 names a missing vertex, and a length under 42
  // cuts off the index view.
  std::string bin = Bytes<float>({0, 0, 0, 1, 0, 0, 0, 1, 0}) + Bytes<uint16_t>({0, 1, static_cast<uint16_t>(indexOfLastVertex)});
  std::string json = R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],
    "nodes":[{"mesh":0,"translation":[0,0,5]}],
    "materials":[{"pbrMetallicRoughness":{"baseColorFactor":[1,0,0,1]}}],
    "meshes":[{"name":"tri","primitives":[{"attributes":{"POSITION":0},"indices":1,"material":0}]}],
    "buffers":[{"byteLength":)" + std::to_string(bufferLength) + R"(}],
    "bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":6}],
    "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]},
                 {"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"}]})";
  return Glb(json, bin);
}

std::string WriteFile(const testsupport::TempDir& dir, const std::string& rel, const std::string& bytes) {
  return dir.Write(rel, bytes);
}

}  // namespace

TEST(Primitives, EveryShapeWindsClockwiseWithOutwardNormals) {
  // The renderer culls back faces: a shape wound the wrong way would vanish.
  for (PrimitiveType t : {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Capsule,
                          PrimitiveType::Cylinder, PrimitiveType::Plane}) {
    auto m = MakePrimitive(t);
    SCOPED_TRACE(m->name());
    ASSERT_GT(m->triangles().size(), 0u);
    // The loop below looks up normals by vertex index, so there must be one for each vertex.
    ASSERT_EQ(m->normals().size(), m->vertices().size());
    const auto& v = m->vertices();
    const auto& tr = m->triangles();
    for (size_t i = 0; i < tr.size(); i += 3) {
      const Vec3 &a = v[static_cast<size_t>(tr[i])], &b = v[static_cast<size_t>(tr[i + 1])],
                 &c = v[static_cast<size_t>(tr[i + 2])];
      Vec3 face = Math::Cross(b - a, c - a);
      if (Math::Magnitude(face) < 1e-6f) continue;  // pole slivers
      Vec3 centre = (a + b + c) / 3.0f;
      EXPECT_GT(Math::Dot(face, m->normals()[static_cast<size_t>(tr[i])]), 0) << "triangle " << i / 3;
      // The shapes are centred on the origin, so an outward face looks the same way as its own
      // centre. The plane passes through the origin, where this product is zero and says nothing.
      if (t != PrimitiveType::Plane) {
        EXPECT_GT(Math::Dot(face, centre), 0) << "triangle " << i / 3 << " faces in";
      }
    }
  }
}

TEST(Primitives, SizesMatchTheBuiltInShapes) {
  struct Case {
    PrimitiveType type;
    Vec3 size;
  };
  for (const Case& c : {Case{PrimitiveType::Cube, {1, 1, 1}}, Case{PrimitiveType::Sphere, {1, 1, 1}},
                        Case{PrimitiveType::Capsule, {1, 2, 1}}, Case{PrimitiveType::Cylinder, {1, 2, 1}},
                        Case{PrimitiveType::Plane, {10, 0, 10}}}) {
    auto m = MakePrimitive(c.type);
    SCOPED_TRACE(m->name());
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(m->bounds().size()[k], c.size[k], 1e-4f);
    EXPECT_NEAR(Math::Magnitude(m->bounds().center), 0, 1e-4f);
  }
}

TEST(MeshFilter, PrimitiveGivesItsShapeAsTheObjectsOwnMesh) {
  World w;
  auto* f = w.CreateGameObject("box")->AddComponent<MeshFilter>();
  f->SetPrimitive(PrimitiveType::Cube);
  // This must come before the call to mesh(), which makes the object's own copy and sets it as the
  // shared mesh. The 24 vertices are four for each of the cube's six sides.
  EXPECT_EQ(f->sharedMesh(), nullptr);  // drawn from the built-in shape
  EXPECT_EQ(f->mesh()->vertexCount(), 24);
  EXPECT_EQ(f->sharedMesh(), f->mesh());
}

TEST(GltfMesh, MirrorsIntoEngineAxesKeepsFrontAndPaint) {
  testsupport::TempDir dir;
  std::string file = WriteFile(dir, "meshes/tri.glb", TriangleGlb());
  std::string error;
  auto m = LoadGltfMesh(file, error);
  ASSERT_TRUE(m) << error;
  ASSERT_EQ(m->vertexCount(), 3);
  // glTF +X is the engine's -X; the node's translation is baked in.
  EXPECT_FLOAT_EQ(m->vertices()[1].x, -1);
  // Vertex 1 is (1, 0, 0) in the file; mirrored and moved by (0, 0, 5) it becomes (-1, 0, 5).
  EXPECT_FLOAT_EQ(m->vertices()[1].z, 5);
  // Its front faced glTF's +Z, which stays +Z: the engine's winding agrees.
  const auto& v = m->vertices();
  const auto& t = m->triangles();
  // Mirroring alone would turn the face round: in file order the corners (0, 0, 5), (-1, 0, 5) and
  // (0, 1, 5) give a cross product with z = -1. The loader must therefore reverse the index order
  // too.
  Vec3 face = Math::Cross(v[static_cast<size_t>(t[1])] - v[static_cast<size_t>(t[0])],
                          v[static_cast<size_t>(t[2])] - v[static_cast<size_t>(t[0])]);
  EXPECT_GT(face.z, 0);
  // The file holds neither normals nor vertex colours. The loader makes the normals itself and
  // takes the colours from the material's base colour.
  EXPECT_GT(m->normals()[0].z, 0.99f);
  ASSERT_EQ(m->colors().size(), 3u);
  EXPECT_EQ(m->colors()[0], (Color{1, 0, 0, 1}));
}

TEST(GltfMesh, BadFilesNameTheFileAndPlace) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* fragment;
  };
  const Case cases[] = {
      {"text", "not a mesh at all", ""},
      {"index", TriangleGlb(7), "mesh 0 ('tri') primitive 0 indices (accessor 1): index 2 names vertex 7 of 3"},
      {"short", TriangleGlb(2, 30), ""},
  };
  testsupport::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = WriteFile(dir, std::string("meshes/") + c.name + ".glb", c.bytes);
    std::string error;
    // A failed load has two signs that go together: a null mesh and a filled error text.
    EXPECT_EQ(LoadGltfMesh(file, error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
  }
}

TEST(GltfMesh, ContentGetsAPlaceholderAndTheCheckReportsTheFile) {
  testsupport::TempDir dir;
  WriteFile(dir, "meshes/good.glb", TriangleGlb());
  // The container and its JSON are well formed here; only the index 9 is wrong, so the fault shows
  // when the triangles are read.
  WriteFile(dir, "meshes/broken.glb", TriangleGlb(9));
  World w;
  w.System<AssetDatabase>().SetRoot(dir.str());
  LogCapture log;
  auto* good = dynamic_cast<Mesh*>(w.System<AssetDatabase>().FindNamed(TypeOf<Mesh>(), "good"));
  auto* broken = dynamic_cast<Mesh*>(w.System<AssetDatabase>().FindNamed(TypeOf<Mesh>(), "broken"));
  // The lookup gives a mesh object for the broken file as well, because it has not read the data
  // yet.
  ASSERT_TRUE(good && broken);
  // Files are read at the first use of their data (drawing, a collider),
  // so a bad one is reported then, once.
  EXPECT_EQ(log.Count(LogLevel::Error, "broken.glb"), 0u);
  EXPECT_FALSE(good->placeholder());
  EXPECT_TRUE(broken->placeholder());
  EXPECT_EQ(broken->vertexCount(), 24);
  EXPECT_EQ(log.Count(LogLevel::Error, "broken.glb: mesh 0 ('tri') primitive 0 indices"), 1u);

  // The check goes through the folder by itself, so it finds the broken file without this world or
  // a drawn mesh.
  ContentCheck::Result r = ContentCheck::Run(dir.str());
  ASSERT_EQ(r.faults.size(), 1u);
  EXPECT_NE(r.faults[0].file.find("meshes/broken.glb"), std::string::npos);
}

TEST(GltfMesh, AContentMeshReadsItsFileAtFirstUseBeforeAPendingUpdate) {
  testsupport::TempDir dir;
  std::string file = WriteFile(dir, "meshes/tri.glb", TriangleGlb());
  World w;
  w.System<AssetDatabase>().SetRoot(dir.str());
  auto* m = dynamic_cast<Mesh*>(w.System<AssetDatabase>().FindNamed(TypeOf<Mesh>(), "tri"));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->name(), "tri");
  // Reading the name above did not load the file; only a use of the mesh data does.
  EXPECT_TRUE(m->hasDeferredRead());
  // An update set before anything read the mesh works on the file's data.
  m->SetPendingUpdate([](Mesh& mesh) {
    // The file's vertices must already be in place here, or v[0] would index an empty list.
    std::vector<Vec3> v = mesh.vertices();
    v[0].y = 7;
    mesh.SetVertices(v);
  });
  std::string error;
  // A second, direct load of the same file gives the values that the update must leave unchanged.
  auto direct = LoadGltfMesh(file, error);
  ASSERT_TRUE(direct) << error;
  // This first use reads the file and then runs the update, in that order.
  ASSERT_EQ(m->vertexCount(), 3);
  EXPECT_FALSE(m->hasDeferredRead());
  EXPECT_EQ(m->vertices()[0].y, 7);
  EXPECT_EQ(m->vertices()[1], direct->vertices()[1]);
  EXPECT_EQ(m->triangles(), direct->triangles());
  EXPECT_EQ(m->colors(), direct->colors());
  // The update moves vertex 0 to y = 7 but does not recalculate the bounds, so they still match
  // the file's.
  EXPECT_EQ(m->bounds().max(), direct->bounds().max());
}
