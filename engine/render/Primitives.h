#pragma once
// The built-in meshes a MeshFilter can draw without a mesh file: a unit cube,
// a sphere of diameter 1, a capsule and a cylinder 2 high with radius 0.5
// along Y, and a 10 x 10 plane facing up. All are centred on the origin.
#include <memory>

#include "engine/render/Mesh.h"

namespace engine {

enum class PrimitiveType { None = 0, Cube = 1, Sphere = 2, Capsule = 3, Cylinder = 4, Plane = 5 };

/// A new mesh of the shape (empty for None), normals and bounds set.
std::unique_ptr<Mesh> MakePrimitive(PrimitiveType type);

}  // namespace engine
