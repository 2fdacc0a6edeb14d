/*
 * Describes a capsule from the current fields at each Shape call, so the setters only store a
 * value and then report the change.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Register.h"

namespace engine {

ColliderShape CapsuleCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = center();
  s.radius = radius_;
  // The height includes the caps: the defaults, height 2 and radius 0.5, leave a straight part of
  // 2 - 2 x 0.5 = 1.
  s.height = height_;
  s.direction = direction_;
  return s;
}

void CapsuleCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  height_ = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
  direction_ = direction;
  ShapeChanged();
}

const bool CapsuleCollider::registered_ = (Register<CapsuleCollider, Collider>("CapsuleCollider")
                                               .Field("radius", &CapsuleCollider::radius_)
                                               .Field("height", &CapsuleCollider::height_)
                                               .Field("direction", &CapsuleCollider::direction_),
                                           true);

}  // namespace engine
