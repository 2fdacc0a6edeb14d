#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A box centred on `center`, turned with its object.
class BoxCollider : public Collider {
 public:
  /// Full edge lengths (scaled by the object's scale).
  Vec3 size{1};

  ColliderShape Shape() const override;
  const char* KindName() const override { return "BoxCollider"; }
};

}  // namespace engine
