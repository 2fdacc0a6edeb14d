#pragma once
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

/// A static triangle mesh (ground, buildings). It cannot move with a
/// Rigidbody: a body's shapes must be convex.
class MeshCollider : public Collider {
 public:
  /// Vertex positions in the object's local space.
  std::vector<Vec3> vertices;
  /// Three vertex indices per triangle.
  std::vector<int> triangles;

  ColliderShape Shape() const override;
  const char* KindName() const override { return "MeshCollider"; }

  /// Fills the mesh with a flat grid of cells x cells quads, `extent` wide,
  /// centred on the origin at height 0 (a ground plane for levels and tests).
  void SetGrid(float extent, int cells);
};

}  // namespace engine
