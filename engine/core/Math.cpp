/*
 * Implements the scalar, vector and rotation helpers, then a lattice noise function. Near-zero
 * vectors get a fixed result, such as a zero projection, a zero angle or the identity rotation,
 * instead of a division by almost nothing. Angles are passed and returned in degrees and converted
 * around the trigonometric calls. Euler, EulerAngles and EulerAngleY depend on the same rotation
 * order, so a change to one must be carried into the others.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/quaternion.hpp>

namespace engine::Math {

// Floor rounds down, so negatives wrap upwards: Repeat(-90, 360) is -90 + 360 = 270. The clamp
// absorbs rounding errors; length must be positive.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.f, length); }
float DeltaAngle(float a, float b) {
  // From 350 to 10, -340 wraps to 20; from 10 to 350, 340 becomes -20 below.
  float d = Repeat(b - a, 360.f);
  if (d > 180.f) d -= 360.f;
  return d;
}
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
float MoveTowards(float c, float target, float maxDelta) {
  if (std::fabs(target - c) <= maxDelta) return target;
  return c + Sign(target - c) * maxDelta;
}
Vec3 MoveTowards(const Vec3& c, const Vec3& target, float maxDelta) {
  Vec3 d = target - c;
  float len = glm::length(d);
  // Returning target itself prevents overshoot; the second test avoids dividing by zero when
  // maxDelta is negative.
  if (len <= maxDelta || len < 1e-9f) return target;
  return c + d / len * maxDelta;
}
float InverseLerp(float a, float b, float v) {
  if (a == b) return 0.f;
  return Clamp01((v - a) / (b - a));
}
float Sign(float v) { return v >= 0.f ? 1.f : -1.f; }
bool Approximately(float a, float b) {
  // The tolerance scales with the larger value, about 0.001 at 1000. The tiny floor lets 0 match 0
  // under the strict comparison.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-45f * 8);
}
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.f / smoothTime;
  float x = omega * dt;
  // Approximates exp(-x), the decay of a critically damped spring.
  float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float original = target;
  float maxChange = maxSpeed * smoothTime;
  // Limits the speed by pulling the goal closer: from 0 to 100 with maxSpeed 10 and smoothTime
  // 0.5, change becomes -5 and the working target 5.
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // Compares with the caller's target, not the shortened one, so the result stops there instead of
  // passing it.
  if ((original - current > 0.f) == (out > original)) {
    out = original;
    velocity = (out - original) / dt;
  }
  return out;
}

Vec3 Project(const Vec3& v, const Vec3& n) {
  float s = glm::dot(n, n);
  if (s < 1e-12f) return Vec3(0);
  // Dividing by the squared length lets n have any length: (3, 4, 0) on (0, 2, 0) gives (0, 4, 0).
  return n * (glm::dot(v, n) / s);
}
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& n) { return v - Project(v, n); }
Vec3 ClampMagnitude(const Vec3& v, float maxLength) {
  float l = glm::length(v);
  return l > maxLength && l > 0 ? v * (maxLength / l) : v;
}
float Angle(const Vec3& from, const Vec3& to) {
  float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (denom < 1e-15f) return 0.f;
  // Rounding can push the ratio just past 1, where acos would return NaN.
  float c = Clamp(glm::dot(from, to) / denom, -1.f, 1.f);
  return std::acos(c) * Rad2Deg;
}
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
  float a = Angle(from, to);
  float s = glm::dot(axis, glm::cross(from, to));
  return s < 0.f ? -a : a;
}

Quat AngleAxis(float deg, const Vec3& axis) {
  Vec3 n = Normalized(axis);
  // Normalized yields length 1 or 0, so 0.5 tells the two apart.
  if (glm::dot(n, n) < 0.5f) return Identity;
  return glm::angleAxis(deg * Deg2Rad, n);
}
Quat Euler(float x, float y, float z) {
  return AngleAxis(y, Up) * AngleAxis(x, Right) * AngleAxis(z, Forward);
}
Quat Euler(const Vec3& d) { return Euler(d.x, d.y, d.z); }
namespace {
// Radians to degrees in [0, 360).
float WrapDegrees(float r) {
  float d = r * Rad2Deg;
  d = std::fmod(d, 360.f);
  if (d < 0) d += 360.f;
  // A tiny negative angle such as -1e-6 rounds to exactly 360 in the addition above; this turns it
  // into 0.
  if (d >= 360.f) d -= 360.f;
  return d;
}
// The turn about y of R = Ry * Rx * Rz, given -sin(x) clamped.
float EulerY(const glm::mat3& m, float sx) {
  // Within about a quarter degree of x = ±90, both usual terms approach zero. Y is then read from
  // the first column, on the assumption that z is 0.
  return std::fabs(sx) < 0.99999f ? std::atan2(m[2][0], m[2][2]) : std::atan2(-m[0][2], m[0][0]);
}
}  // namespace

Vec3 EulerAngles(const Quat& q) {
  // Inverse of Euler(): R = Ry * Rx * Rz.
  glm::mat3 m = glm::mat3_cast(q);
  // m[col][row]; row 1, column 2 holds -sin(x).
  float sx = -m[2][1];
  sx = Clamp(sx, -1.f, 1.f);
  float x = std::asin(sx);
  float y = EulerY(m, sx);
  // Must use the same threshold as EulerY, which has already put the whole remaining turn into y.
  float z = std::fabs(sx) < 0.99999f ? std::atan2(m[0][1], m[1][1]) : 0.f;
  return {WrapDegrees(x), WrapDegrees(y), WrapDegrees(z)};
}

float EulerAngleY(const Quat& q) {
  glm::mat3 m = glm::mat3_cast(q);
  return WrapDegrees(EulerY(m, Clamp(-m[2][1], -1.f, 1.f)));
}
Quat LookRotation(const Vec3& forward, const Vec3& up) {
  Vec3 f = Normalized(forward);
  if (glm::dot(f, f) < 0.5f) return Identity;
  Vec3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-10f) {
    // up parallel to forward: pick any perpendicular right.
    r = glm::cross(std::fabs(f.y) < 0.9f ? Up : Right, f);
  }
  // The cross product's length depends on up and its angle to forward. Once r is unit length, u
  // needs no normalising.
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}
Quat FromToRotation(const Vec3& from, const Vec3& to) {
  Vec3 a = Normalized(from), b = Normalized(to);
  if (glm::dot(a, a) < 0.5f || glm::dot(b, b) < 0.5f) return Identity;
  return glm::rotation(a, b);
}
Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, Clamp01(t)); }
float Angle(const Quat& a, const Quat& b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped.
  float d = std::fabs(glm::dot(a, b));
  d = std::min(d, 1.f);
  // Angles below roughly 0.16 degrees count as 0, which makes RotateTowards snap to its goal.
  return d > 1.f - 1e-6f ? 0.f : 2.f * std::acos(d) * Rad2Deg;
}
Quat RotateTowards(const Quat& from, const Quat& to, float maxDeg) {
  float angle = Angle(from, to);
  if (angle == 0.f) return to;
  // With 90 degrees left and maxDeg 30 the factor is 1/3; the cap at 1 prevents overshoot.
  return glm::slerp(from, to, std::min(1.f, maxDeg / angle));
}

}  // namespace engine::Math

namespace engine {
namespace {
// Ken Perlin's reference permutation.
const unsigned char kPerm[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,
    69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,
    94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136,
    171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122,
    60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161,
    1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,
    164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126,
    255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213,
    119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253,
    19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,  242, 193,
    238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,
    222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};
// Slope and curvature are zero at 0 and 1, so neighbouring noise cells join without visible
// creases.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
float Grad(int h, float x, float y) {
  switch (h & 7) {
    case 0:
      return x + y;
    case 1:
      return -x + y;
    case 2:
      return x - y;
    case 3:
      return -x - y;
    case 4:
      return x;
    case 5:
      return -x;
    case 6:
      return y;
    default:
      return -y;
  }
}
// The mask wraps any index into the table, negatives included (-1 becomes 255), and gives the
// noise its period of 256.
int P(int i) { return kPerm[i & 255]; }
}  // namespace

float PerlinNoise(float x, float y) {
  int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
  // Offsets are measured from the floor, so x = -0.25 lies in cell -1 at 0.75.
  float xf = x - std::floor(x), yf = y - std::floor(y);
  float u = Fade(xf), v = Fade(yf);
  int aa = P(P(xi) + yi), ab = P(P(xi) + yi + 1), ba = P(P(xi + 1) + yi), bb = P(P(xi + 1) + yi + 1);
  float x1 = Math::LerpUnclamped(Grad(aa, xf, yf), Grad(ba, xf - 1, yf), u);
  float x2 = Math::LerpUnclamped(Grad(ab, xf, yf - 1), Grad(bb, xf - 1, yf - 1), u);
  float n = Math::LerpUnclamped(x1, x2, v);  // [-1, 1] with these gradients
  return Math::Clamp01((n + 1.f) * 0.5f);    // rounding must not leave the range
}
}  // namespace engine
