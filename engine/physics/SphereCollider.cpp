#include "engine/physics/SphereCollider.h"

#include "engine/core/Register.h"

namespace engine {

ColliderShape SphereCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = center;
  s.radius = radius;
  return s;
}

namespace {
const auto kReg =
    Register<SphereCollider, Collider>("SphereCollider").Field("radius", &SphereCollider::radius);
}

}  // namespace engine
