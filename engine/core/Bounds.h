#pragma once
#include "engine/core/Math.h"
#include "engine/core/Ray.h"

namespace engine {

/// An axis-aligned box given by its centre and half size.
struct Bounds {
  Vec3 center{0};
  Vec3 extents{0};

  static Bounds FromMinMax(const Vec3& min, const Vec3& max) {
    return {(min + max) * 0.5f, (max - min) * 0.5f};
  }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.0f; }
  /// Grows the box to hold the point.
  void Encapsulate(const Vec3& p);
  bool Contains(const Vec3& p) const;
  bool Intersects(const Bounds& other) const;
  /// Distance along the ray to the box (0 when the origin is inside); false on a miss.
  bool IntersectRay(const Ray& ray, float& distance) const;
  bool operator==(const Bounds&) const = default;
};

}  // namespace engine
