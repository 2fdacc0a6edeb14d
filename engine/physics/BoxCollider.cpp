/*
 * Supplies the box description of a collider; the setter stores the new size before reporting the
 * change.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Register.h"

namespace engine {

ColliderShape BoxCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = center();
  s.size = size_;
  return s;
}

void BoxCollider::SetSize(const Vec3& size) {
  size_ = size;
  ShapeChanged();
}

// The comma operator drops the registration's result and leaves true.
const bool BoxCollider::registered_ =
    (Register<BoxCollider, Collider>("BoxCollider").Field("size", &BoxCollider::size_), true);

}  // namespace engine
