#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

using namespace engine;

namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// A flat n x n grid on the ground, rows along z, facing up.
std::unique_ptr<Mesh> Grid(int n) {
  auto mesh = std::make_unique<Mesh>("grid");
  Mesh& m = *mesh;
  std::vector<Vec3> v;
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) v.emplace_back(static_cast<float>(c), 0, static_cast<float>(r));
  m.SetVertices(v);
  std::vector<int> tris;
  for (int r = 0; r + 1 < n; ++r)
    for (int c = 0; c + 1 < n; ++c) {
      int i = r * n + c;
      tris.insert(tris.end(), {i, i + n, i + 1, i + 1, i + n, i + n + 1});
    }
  EXPECT_TRUE(m.SetTriangles(tris));
  return mesh;
}

}  // namespace

TEST(Mesh, NormalsOfAFlatGridFaceUp) {
  auto grid = Grid(3);
  Mesh& m = *grid;
  m.RecalculateNormals();
  ASSERT_EQ(m.normals().size(), 9u);
  for (const Vec3& n : m.normals()) ExpectNear(n, {0, 1, 0});
}

TEST(Mesh, NormalsFollowMovedVerticesAndBoundsGrow) {
  // A ripple raises the middle vertex, as the wave effect does with noise.
  auto grid = Grid(3);
  Mesh& m = *grid;
  std::vector<Vec3> v = m.vertices();
  v[4].y = 1;
  m.SetVertices(v);
  m.RecalculateNormals();
  m.RecalculateBounds();
  ExpectNear(m.normals()[4], {0, 1, 0});  // symmetric around the peak
  const Vec3& left = m.normals()[3];      // (0, 0, 1): the slope falls towards -x
  EXPECT_LT(left.x, -0.1f);
  EXPECT_GT(left.y, 0.1f);
  EXPECT_NEAR(Math::Magnitude(left), 1, 1e-5f);
  EXPECT_EQ(m.bounds().min(), Vec3(0, 0, 0));
  EXPECT_EQ(m.bounds().max(), Vec3(2, 1, 2));
}

TEST(Mesh, APendingUpdateRunsOnceAtTheNextUseAndANewerOneReplacesIt) {
  auto grid = Grid(3);
  Mesh& m = *grid;
  int runs = 0;
  auto raise = [&runs](float h) {
    return [&runs, h](Mesh& mesh) {
      ++runs;
      std::vector<Vec3> v = mesh.vertices();  // no pending left: reading inside is plain
      v[4].y = h;
      mesh.SetVertices(v);
      mesh.RecalculateBounds();
    };
  };
  m.SetPendingUpdate(raise(1));
  m.SetPendingUpdate(raise(2));  // replaces the first before it ran
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(m.bounds().max().y, 2);  // any read runs it
  EXPECT_EQ(m.vertices()[4].y, 2);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(m.hasPendingUpdate());

  // A write after a pending update keeps the write: the update runs first.
  m.SetPendingUpdate(raise(3));
  std::vector<Vec3> v(9, Vec3(5));
  m.SetVertices(v);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(m.vertices()[4].y, 5);

  // A copy takes the updated data.
  m.SetPendingUpdate(raise(4));
  Mesh copy;
  copy.CopyFrom(m);
  EXPECT_EQ(copy.vertices()[4].y, 4);
  EXPECT_EQ(runs, 3);
}

TEST(Mesh, LargerFacesWeighMoreInAVertexNormal) {
  Mesh m("tent");
  // Vertex 0 is shared by a large face facing +y and a small one facing +x.
  m.SetVertices({{0, 0, 0}, {0, 0, 4}, {4, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  ASSERT_TRUE(m.SetTriangles({0, 1, 2, 0, 3, 4}));
  m.RecalculateNormals();
  ExpectNear(m.normals()[0], Math::Normalized(Vec3(1, 16, 0) * 0.5f));
  ExpectNear(m.normals()[3], {1, 0, 0});
}

TEST(Mesh, BadTrianglesAreRefusedOrSkipped) {
  LogCapture log;
  auto grid = Grid(2);
  Mesh& m = *grid;
  EXPECT_FALSE(m.SetTriangles({0, 1}));
  EXPECT_FALSE(m.SetTriangles({0, 1, 9}));
  EXPECT_EQ(m.triangles().size(), 6u) << "a refused set keeps the old triangles";
  EXPECT_EQ(log.Texts(LogLevel::Error), (std::vector<std::string>{
                                            "[Mesh.SetTriangles] grid: 2 indices are not whole triangles",
                                            "[Mesh.SetTriangles] grid: index 2 names vertex 9 of 4",
                                        }));
  // Damaged data that bypassed SetTriangles: fewer vertices than the triangles name.
  log.Clear();
  m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
  m.RecalculateNormals();
  ExpectNear(m.normals()[0], {0, 1, 0});
  EXPECT_EQ(log.Texts(LogLevel::Error),
            (std::vector<std::string>{"[Mesh.RecalculateNormals] grid: triangle 1 names missing vertices; "
                                      "damaged triangles are skipped"}));
}

TEST(MeshFilter, WritingTheOwnMeshLeavesTheSharedOneAlone) {
  World world;
  auto waterMesh = Grid(2);
  Mesh& water = *waterMesh;
  auto* a = world.CreateGameObject("a")->AddComponent<MeshFilter>();
  auto* b = world.CreateGameObject("b")->AddComponent<MeshFilter>();
  a->SetSharedMesh(&water);
  b->SetSharedMesh(&water);
  Mesh* own = a->mesh();
  EXPECT_NE(own, &water);
  EXPECT_EQ(a->mesh(), own) << "made once";
  std::vector<Vec3> v = own->vertices();
  v[0].y = 5;
  own->SetVertices(v);
  EXPECT_EQ(water.vertices()[0].y, 0);
  EXPECT_EQ(b->sharedMesh(), &water);
  EXPECT_EQ(a->sharedMesh(), own) << "the copy is what draws";
}
