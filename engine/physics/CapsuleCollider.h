#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A capsule along a local axis (Y unless `direction` says otherwise).
class CapsuleCollider : public Collider {
 public:
  /// Must be above 0.
  float radius() const { return radius_; }
  void SetRadius(float radius);
  /// End to end with both caps; below 2 x radius the capsule is a sphere.
  float height() const { return height_; }
  void SetHeight(float height);
  /// 0 = X, 1 = Y, 2 = Z.
  int direction() const { return direction_; }
  void SetDirection(int direction);

  ColliderShape Shape() const override;
  const char* KindName() const override { return "CapsuleCollider"; }

 private:
  static const bool registered_;
  float radius_ = 0.5f;
  float height_ = 2;
  int direction_ = 1;
};

}  // namespace engine
