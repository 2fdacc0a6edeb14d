#pragma once
// Vector and rotation helpers. Y up, Z forward, X right; a positive rotation
// about Y turns +Z towards +X. Euler angles (degrees) apply Z, then X, then Y.
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// An RGBA colour with components in [0, 1].
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

namespace Math {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1e-5f;

inline const Vec3 Forward{0, 0, 1};
inline const Vec3 Up{0, 1, 0};
inline const Vec3 Right{1, 0, 0};
inline const Quat Identity{1, 0, 0, 0};

// The small helpers are inline: they sit on every hot path.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
/// Lerp with the factor clamped to [0, 1].
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
/// Lerp of angles in degrees along the shorter way round.
float LerpAngle(float a, float b, float t);
/// Difference b - a wrapped into [-180, 180].
float DeltaAngle(float a, float b);
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
float InverseLerp(float a, float b, float v);
float Repeat(float t, float length);
float Sign(float v);  ///< 1 for v >= 0, else -1 (as game code expects).
bool Approximately(float a, float b);
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed = 1e30f);

inline float Magnitude(const Vec3& v) { return glm::length(v); }
inline float SqrMagnitude(const Vec3& v) { return glm::dot(v, v); }
/// Zero for a (near) zero vector.
inline Vec3 Normalized(const Vec3& v) {
  float len = glm::length(v);
  return len > 1e-5f ? v / len : Vec3(0);
}
inline float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }
inline float Dot(const Vec3& a, const Vec3& b) { return glm::dot(a, b); }
inline Vec3 Cross(const Vec3& a, const Vec3& b) { return glm::cross(a, b); }
Vec3 Project(const Vec3& v, const Vec3& onNormal);
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& planeNormal);
Vec3 ClampMagnitude(const Vec3& v, float maxLength);
/// Unsigned angle between two vectors in degrees (0 when either is zero).
float Angle(const Vec3& from, const Vec3& to);
/// Angle from `from` to `to` in degrees, signed by the turn about `axis`.
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);

Quat Euler(float xDeg, float yDeg, float zDeg);
Quat Euler(const Vec3& deg);
/// Euler angles in degrees, each in [0, 360).
Vec3 EulerAngles(const Quat& q);
/// EulerAngles(q).y, the same bits, without working out x and z.
float EulerAngleY(const Quat& q);
Quat AngleAxis(float deg, const Vec3& axis);
/// Rotation that turns +Z to `forward` and +Y as close to `up` as it can.
Quat LookRotation(const Vec3& forward, const Vec3& up = Up);
Quat FromToRotation(const Vec3& from, const Vec3& to);
Quat Slerp(const Quat& a, const Quat& b, float t);  ///< t clamped
Quat RotateTowards(const Quat& from, const Quat& to, float maxDeg);
float Angle(const Quat& a, const Quat& b);  ///< degrees
inline Quat Inverse(const Quat& q) { return glm::inverse(q); }
inline bool IsFinite(float v) { return std::isfinite(v); }
inline bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool IsFinite(const Quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
}  // namespace Math

/// 2D Perlin noise in [0, 1]: smooth, deterministic, 0.5 on the integer
/// lattice, repeating every 256 units along each axis.
float PerlinNoise(float x, float y);

}  // namespace engine
