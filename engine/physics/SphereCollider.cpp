/*
 * Builds a sphere's shape description from its current fields and registers the type's radius.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/Register.h"

namespace engine {

ColliderShape SphereCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = center();
  s.radius = radius_;
  return s;
}

void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

// The comma expression yields true, so registration runs when this static is initialised.
const bool SphereCollider::registered_ =
    (Register<SphereCollider, Collider>("SphereCollider").Field("radius", &SphereCollider::radius_), true);

}  // namespace engine
