/*
 * Point, box and ray tests on an axis-aligned box, worked out from corners derived from its centre
 * and half size. The comparisons are inclusive, so touching counts.
 */
#include "engine/core/Bounds.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Bounds::Encapsulate(const Vec3& p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }

bool Bounds::Contains(const Vec3& p) const {
  Vec3 lo = min(), hi = max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const {
  Vec3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
  return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
  // Slab test; an axis the ray runs parallel to must already hold the origin.
  Vec3 lo = min(), hi = max();
  // The stretch of the ray inside the slabs tested so far. Starting at 0 drops boxes behind the
  // origin; a slab from 2 to 4, met from 0 with direction 1, narrows it to 2..4.
  float tNear = 0, tFar = INFINITY;
  for (int i = 0; i < 3; ++i) {
    float o = ray.origin[i], d = ray.direction[i];
    if (std::fabs(d) < 1e-12f) {
      if (o < lo[i] || o > hi[i]) return false;
      continue;
    }
    float t0 = (lo[i] - o) / d, t1 = (hi[i] - o) / d;
    if (t0 > t1) std::swap(t0, t1);
    tNear = std::max(tNear, t0);
    tFar = std::min(tFar, t1);
    if (tNear > tFar) return false;
  }
  distance = tNear;
  return true;
}

}  // namespace engine
