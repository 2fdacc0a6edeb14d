#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A capsule along a local axis (Y unless `direction` says otherwise).
class CapsuleCollider : public Collider {
 public:
  /// Must be above 0.
  float radius = 0.5f;
  /// End to end with both caps; below 2 x radius the capsule is a sphere.
  float height = 2;
  /// 0 = X, 1 = Y, 2 = Z.
  int direction = 1;

  ColliderShape Shape() const override;
  const char* KindName() const override { return "CapsuleCollider"; }
};

}  // namespace engine
