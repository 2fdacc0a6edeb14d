#include "engine/physics/BoxCollider.h"

#include "engine/core/Register.h"

namespace engine {

ColliderShape BoxCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = center;
  s.size = size;
  return s;
}

namespace {
const auto kReg = Register<BoxCollider, Collider>("BoxCollider").Field("size", &BoxCollider::size);
}

}  // namespace engine
