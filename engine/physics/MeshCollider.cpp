/*
 * Stores a triangle mesh as a vertex list and an index list and lends both to whoever asks for the
 * shape. The setters and the grid builder replace whole lists and then report through
 * ShapeChanged(true). Indices are not checked against the vertices here.
 */
#include "engine/physics/MeshCollider.h"

#include <utility>

#include "engine/core/Register.h"

namespace engine {

ColliderShape MeshCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Mesh;
  s.center = center();
  // Pointers to the component's own lists, not copies, so a description should be used before the
  // lists change again.
  s.vertices = &vertices_;
  s.triangles = &triangles_;
  return s;
}

void MeshCollider::SetVertices(std::vector<Vec3> vertices) {
  vertices_ = std::move(vertices);
  ShapeChanged(true);
}

void MeshCollider::SetTriangles(std::vector<int> triangles) {
  triangles_ = std::move(triangles);
  ShapeChanged(true);
}

void MeshCollider::SetGrid(float extent, int cells) {
  if (cells < 1) cells = 1;
  vertices_.clear();
  triangles_.clear();
  const float step = extent / static_cast<float>(cells);
  const float origin = -extent * 0.5f;
  for (int z = 0; z <= cells; ++z)
    for (int x = 0; x <= cells; ++x)
      vertices_.emplace_back(origin + step * static_cast<float>(x), 0.f,
                             origin + step * static_cast<float>(z));
  const int row = cells + 1;
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) {
      // With cells = 2, row is 3: the cell x = 1, z = 0 has i = 1 and gives triangles (1, 4, 2)
      // and (2, 4, 5).
      int i = z * row + x;
      // Clockwise seen from above (+Y), the front side in our left-handed frame.
      triangles_.insert(triangles_.end(), {i, i + row, i + 1, i + 1, i + row, i + row + 1});
    }
  ShapeChanged(true);
}

const bool MeshCollider::registered_ = (Register<MeshCollider, Collider>("MeshCollider")
                                            .Field("vertices", &MeshCollider::vertices_)
                                            .Field("triangles", &MeshCollider::triangles_),
                                        true);

}  // namespace engine
