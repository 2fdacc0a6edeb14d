#include "engine/physics/MeshCollider.h"

#include "engine/core/Register.h"

namespace engine {

ColliderShape MeshCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Mesh;
  s.center = center;
  s.vertices = &vertices;
  s.triangles = &triangles;
  return s;
}

void MeshCollider::SetGrid(float extent, int cells) {
  if (cells < 1) cells = 1;
  vertices.clear();
  triangles.clear();
  const float step = extent / static_cast<float>(cells);
  const float origin = -extent * 0.5f;
  for (int z = 0; z <= cells; ++z)
    for (int x = 0; x <= cells; ++x)
      vertices.emplace_back(origin + step * static_cast<float>(x), 0.f,
                            origin + step * static_cast<float>(z));
  const int row = cells + 1;
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) {
      int i = z * row + x;
      // Clockwise seen from above (+Y), the front side in our left-handed frame.
      triangles.insert(triangles.end(), {i, i + row, i + 1, i + 1, i + row, i + row + 1});
    }
}

namespace {
const auto kReg = Register<MeshCollider, Collider>("MeshCollider")
                      .Field("vertices", &MeshCollider::vertices)
                      .Field("triangles", &MeshCollider::triangles);
}

}  // namespace engine
