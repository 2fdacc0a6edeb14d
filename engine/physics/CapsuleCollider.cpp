#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Register.h"

namespace engine {

ColliderShape CapsuleCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  s.direction = direction;
  return s;
}

namespace {
const auto kReg = Register<CapsuleCollider, Collider>("CapsuleCollider")
                      .Field("radius", &CapsuleCollider::radius)
                      .Field("height", &CapsuleCollider::height)
                      .Field("direction", &CapsuleCollider::direction);
}

}  // namespace engine
