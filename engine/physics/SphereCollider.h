#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  /// Scaled by the largest component of the object's scale; must be above 0.
  float radius() const { return radius_; }
  void SetRadius(float radius);

  ColliderShape Shape() const override;
  const char* KindName() const override { return "SphereCollider"; }

 private:
  static const bool registered_;
  float radius_ = 0.5f;
};

}  // namespace engine
