#pragma once
#include "engine/core/Math.h"

namespace engine {

/// A half-line: cameras cast them through screen points, physics queries take them.
struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};  ///< unit length when made with Make

  /// Normalises the direction (a zero direction stays zero).
  static Ray Make(const Vec3& origin, const Vec3& direction) { return {origin, Math::Normalized(direction)}; }
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
