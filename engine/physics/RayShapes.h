#pragma once
// Exact ray tests against the convex primitives the physics world builds,
// in the shape's own frame. They stand in for Bullet's iterative GJK cast,
// and see the same solids: a box is rounded at its edges by its collision
// margin (the box without the margin, grown by a sphere of that radius).
//
// Each answers the first point where the ray origin + t dir (dir of unit
// length, 0 <= t <= maxT) enters the solid, with the outward normal there.
// A ray that starts inside (or on) the solid reports nothing.
#include "engine/core/Math.h"

namespace engine::RayShapes {

struct Hit {
  float t = 0;
  Vec3 normal{0};
};

/// Sphere of `radius` around the origin.
bool Sphere(const Vec3& origin, const Vec3& dir, float maxT, float radius, Hit& hit);
/// Capsule: the points within `radius` of the segment a-b.
bool Capsule(const Vec3& origin, const Vec3& dir, float maxT, const Vec3& a, const Vec3& b, float radius,
             Hit& hit);
/// Box of half extents `half` around the origin whose edges are rounded by
/// `rounding` (0 <= rounding <= the smallest half extent).
bool RoundedBox(const Vec3& origin, const Vec3& dir, float maxT, const Vec3& half, float rounding, Hit& hit);

/// Whether `p` lies in (or on) the solid of the test above of the same name;
/// `normal` is then the outward normal of the solid's nearest surface (zero
/// where there is none, at a sphere's centre or on a capsule's axis).
bool InSphere(const Vec3& p, float radius, Vec3& normal);
bool InCapsule(const Vec3& p, const Vec3& a, const Vec3& b, float radius, Vec3& normal);
bool InRoundedBox(const Vec3& p, const Vec3& half, float rounding, Vec3& normal);

/// Squared distance between the segments a0-a1 and b0-b1 (either may be a point).
float SqrSegmentDistance(const Vec3& a0, const Vec3& a1, const Vec3& b0, const Vec3& b1);

}  // namespace engine::RayShapes
