#pragma once
// The base of every solid or trigger shape. A collider belongs to the
// nearest enabled Rigidbody on its object or above it; without one it is
// static scenery. Its layer is its scene object's layer.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

/// What a collider asks the physics world to build, in the collider's local
/// space before its transform's scale is applied.
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule, Mesh };
  Kind kind = Kind::Box;
  Vec3 center{0};
  Vec3 size{1};                                 ///< Box: full edge lengths
  float radius = 0.5f;                          ///< Sphere, Capsule
  float height = 2;                             ///< Capsule: end to end, caps included
  int direction = 1;                            ///< Capsule: 0 = X, 1 = Y, 2 = Z
  const std::vector<Vec3>* vertices = nullptr;  ///< Mesh
  const std::vector<int>* triangles = nullptr;  ///< Mesh: three indices per triangle
};

class Collider : public Behaviour {
 public:
  ~Collider() override;

  /// Reports overlaps through OnTriggerEnter/Stay/Exit instead of pushing back.
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  /// Offset of the shape in the object's local space.
  const Vec3& center() const { return center_; }
  void SetCenter(const Vec3& center);

  /// The body this collider moves with, or nullptr for static scenery.
  Rigidbody* attachedRigidbody() const;
  /// True while the collider takes part in the simulation and in queries.
  bool isInSimulation() const { return handle_ != nullptr && simulated_; }

  void OnEnable() override;
  void OnDisable() override;

  /// The shape to build (engine internal: the physics world reads it).
  virtual ColliderShape Shape() const = 0;
  /// Short type name for log texts ("BoxCollider").
  virtual const char* KindName() const = 0;

 protected:
  /// Every setter of the shape calls it: the physics world looks again at
  /// this collider (and only at the ones it was told about) before the next
  /// step, and rebuilds it if its description changed (always with `rebuild`).
  void ShapeChanged(bool rebuild = false);

 private:
  friend class PhysicsWorld;
  static const bool registered_;
  bool isTrigger_ = false;
  Vec3 center_{0};
  void* handle_ = nullptr;  // the physics world's record while registered
  bool simulated_ = false;
  PhysicsWorld* physics_ = nullptr;
};

}  // namespace engine
