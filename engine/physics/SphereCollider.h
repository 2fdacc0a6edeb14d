#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  /// Scaled by the largest component of the object's scale; must be above 0.
  float radius = 0.5f;

  ColliderShape Shape() const override;
  const char* KindName() const override { return "SphereCollider"; }
};

}  // namespace engine
