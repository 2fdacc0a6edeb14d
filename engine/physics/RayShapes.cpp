#include "engine/physics/RayShapes.h"

#include <algorithm>
#include <cmath>

namespace engine::RayShapes {

namespace {

// Entry of the ray into the sphere around `center`; origin known outside.
bool EnterSphere(const Vec3& origin, const Vec3& dir, const Vec3& center, float radius, float& t) {
  Vec3 oc = origin - center;
  float b = Math::Dot(oc, dir);
  float c = Math::Dot(oc, oc) - radius * radius;
  float disc = b * b - c;
  if (disc < 0) return false;
  t = -b - std::sqrt(disc);
  return t >= 0;
}

float SqrDistanceToSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
  Vec3 ab = b - a;
  float len2 = Math::Dot(ab, ab);
  float s = len2 > 0 ? std::clamp(Math::Dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
  Vec3 q = a + ab * s - p;
  return Math::Dot(q, q);
}

// Entry into the capsule a-b, origin known outside it: the first of the
// entries into its side (a cylinder) and its two end spheres.
bool EnterCapsule(const Vec3& origin, const Vec3& dir, const Vec3& a, const Vec3& b, float radius, float& t,
                  Vec3& normal) {
  bool found = false;
  Vec3 ab = b - a, ao = origin - a;
  float abab = Math::Dot(ab, ab);
  if (abab > 0) {
    float abd = Math::Dot(ab, dir), abo = Math::Dot(ab, ao);
    float qa = abab - abd * abd;
    float qb = abab * Math::Dot(dir, ao) - abo * abd;
    float qc = abab * Math::Dot(ao, ao) - abo * abo - radius * radius * abab;
    float disc = qb * qb - qa * qc;
    if (qa > 1e-12f * abab && disc >= 0) {
      float ts = (-qb - std::sqrt(disc)) / qa;
      float y = abo + ts * abd;  // along the axis, times |ab|
      if (ts >= 0 && y >= 0 && y <= abab) {
        Vec3 p = origin + dir * ts;
        t = ts;
        normal = Math::Normalized(p - (a + ab * (y / abab)));
        found = true;
      }
    }
  }
  for (const Vec3& c : {a, b}) {
    float ts;
    if (EnterSphere(origin, dir, c, radius, ts) && (!found || ts < t)) {
      t = ts;
      normal = Math::Normalized(origin + dir * ts - c);
      found = true;
    }
  }
  return found;
}

}  // namespace

bool Sphere(const Vec3& origin, const Vec3& dir, float maxT, float radius, Hit& hit) {
  if (Math::Dot(origin, origin) <= radius * radius) return false;
  float t;
  if (!EnterSphere(origin, dir, Vec3(0), radius, t) || t > maxT) return false;
  hit.t = t;
  hit.normal = Math::Normalized(origin + dir * t);
  return true;
}

bool Capsule(const Vec3& origin, const Vec3& dir, float maxT, const Vec3& a, const Vec3& b, float radius,
             Hit& hit) {
  if (SqrDistanceToSegment(origin, a, b) <= radius * radius) return false;
  float t;
  Vec3 n;
  if (!EnterCapsule(origin, dir, a, b, radius, t, n) || t > maxT) return false;
  hit.t = t;
  hit.normal = n;
  return true;
}

bool RoundedBox(const Vec3& origin, const Vec3& dir, float maxT, const Vec3& half, float rounding, Hit& hit) {
  const float m = std::max(rounding, 0.f);
  const Vec3 core = glm::max(half - Vec3(m), Vec3(0));
  // Inside: within the rounding of the core box.
  Vec3 out = glm::max(glm::abs(origin) - core, Vec3(0));
  if (Math::Dot(out, out) <= m * m) return false;

  // The unrounded box first: where the ray enters it through the flat part
  // of a face, that is the answer.
  float t0 = -INFINITY, t1 = INFINITY;
  int axis = -1;
  float side = 0;
  for (int k = 0; k < 3; ++k) {
    if (std::fabs(dir[k]) < 1e-12f) {
      if (std::fabs(origin[k]) > half[k]) return false;
      continue;
    }
    float ta = (-half[k] - origin[k]) / dir[k], tb = (half[k] - origin[k]) / dir[k];
    float s = -1;
    if (ta > tb) std::swap(ta, tb), s = 1;
    if (ta > t0) t0 = ta, axis = k, side = s;
    t1 = std::min(t1, tb);
  }
  if (t0 > t1 || t1 < 0 || axis < 0) return false;
  if (t0 >= 0) {
    Vec3 p = origin + dir * t0;
    bool flat = true;
    for (int k = 0; k < 3; ++k)
      if (k != axis && std::fabs(p[k]) > core[k]) flat = false;
    if (flat || m <= 0) {
      if (!flat || t0 > maxT) return false;
      hit.t = t0;
      hit.normal = Vec3(0);
      hit.normal[axis] = side;
      return true;
    }
  }
  // Otherwise it enters through a rounded edge or corner: the capsules
  // along the twelve edges of the core box (their ends are the corners).
  bool found = false;
  for (int k = 0; k < 3; ++k) {
    int i = (k + 1) % 3, j = (k + 2) % 3;
    for (float si : {-1.f, 1.f})
      for (float sj : {-1.f, 1.f}) {
        Vec3 a(0), b(0);
        a[i] = b[i] = si * core[i];
        a[j] = b[j] = sj * core[j];
        a[k] = -core[k];
        b[k] = core[k];
        float t;
        Vec3 n;
        if (EnterCapsule(origin, dir, a, b, m, t, n) && (!found || t < hit.t)) {
          hit.t = t;
          hit.normal = n;
          found = true;
        }
      }
  }
  return found && hit.t <= maxT;
}
bool InSphere(const Vec3& p, float radius, Vec3& normal) {
  const float d2 = Math::Dot(p, p);
  if (d2 > radius * radius) return false;
  normal = d2 > 0 ? p / std::sqrt(d2) : Vec3(0);
  return true;
}

bool InCapsule(const Vec3& p, const Vec3& a, const Vec3& b, float radius, Vec3& normal) {
  const Vec3 ab = b - a;
  const float len2 = Math::Dot(ab, ab);
  const float s = len2 > 0 ? std::clamp(Math::Dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
  return InSphere(p - (a + ab * s), radius, normal);
}

bool InRoundedBox(const Vec3& p, const Vec3& half, float rounding, Vec3& normal) {
  const float m = std::max(rounding, 0.f);
  const Vec3 core = glm::max(half - Vec3(m), Vec3(0));
  const Vec3 out = glm::max(glm::abs(p) - core, Vec3(0));
  const float out2 = Math::Dot(out, out);
  if (out2 > m * m) return false;
  normal = Vec3(0);
  if (out2 > 0) {
    // In the rounding: out from the core box.
    for (int k = 0; k < 3; ++k) normal[k] = p[k] < 0 ? -out[k] : out[k];
    normal /= std::sqrt(out2);
    return true;
  }
  // In the core box: the face nearest to it.
  int axis = 0;
  for (int k = 1; k < 3; ++k)
    if (half[k] - std::fabs(p[k]) < half[axis] - std::fabs(p[axis])) axis = k;
  normal[axis] = p[axis] < 0 ? -1.f : 1.f;
  return true;
}

float SqrSegmentDistance(const Vec3& a0, const Vec3& a1, const Vec3& b0, const Vec3& b1) {
  // The closest points of the two lines, clamped to the segments (Ericson,
  // Real-Time Collision Detection, 5.1.9).
  const Vec3 d1 = a1 - a0, d2 = b1 - b0, r = a0 - b0;
  const float a = Math::Dot(d1, d1), e = Math::Dot(d2, d2), f = Math::Dot(d2, r);
  float s = 0, t = 0;
  if (a <= 1e-12f && e <= 1e-12f) {
    // two points
  } else if (a <= 1e-12f) {
    t = std::clamp(f / e, 0.f, 1.f);
  } else {
    const float c = Math::Dot(d1, r);
    if (e <= 1e-12f) {
      s = std::clamp(-c / a, 0.f, 1.f);
    } else {
      const float b = Math::Dot(d1, d2), denom = a * e - b * b;
      s = denom > 0 ? std::clamp((b * f - c * e) / denom, 0.f, 1.f) : 0.f;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.f, 1.f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.f, 1.f);
      }
    }
  }
  const Vec3 gap = (a0 + d1 * s) - (b0 + d2 * t);
  return Math::Dot(gap, gap);
}

}  // namespace engine::RayShapes
