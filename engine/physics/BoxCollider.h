#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A box centred on `center`, turned with its object.
class BoxCollider : public Collider {
 public:
  /// Full edge lengths (scaled by the object's scale).
  const Vec3& size() const { return size_; }
  void SetSize(const Vec3& size);

  ColliderShape Shape() const override;
  const char* KindName() const override { return "BoxCollider"; }

 private:
  static const bool registered_;
  Vec3 size_{1};
};

}  // namespace engine
