#pragma once
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

/// A static triangle mesh (ground, buildings). It cannot move with a
/// Rigidbody: a body's shapes must be convex.
class MeshCollider : public Collider {
 public:
  /// Vertex positions in the object's local space.
  const std::vector<Vec3>& vertices() const { return vertices_; }
  void SetVertices(std::vector<Vec3> vertices);
  /// Three vertex indices per triangle.
  const std::vector<int>& triangles() const { return triangles_; }
  void SetTriangles(std::vector<int> triangles);

  ColliderShape Shape() const override;
  const char* KindName() const override { return "MeshCollider"; }

  /// Fills the mesh with a flat grid of cells x cells quads, `extent` wide,
  /// centred on the origin at height 0 (a ground plane for levels and tests).
  void SetGrid(float extent, int cells);

 private:
  static const bool registered_;
  std::vector<Vec3> vertices_;
  std::vector<int> triangles_;
};

}  // namespace engine
