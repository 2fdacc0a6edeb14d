#pragma once
// Plain types shared by the physics components and queries.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

/// How AddForce and its relatives treat the given vector.
enum class ForceMode {
  Force,           ///< continuous, scaled by mass (N), applied over the next step
  Acceleration,    ///< continuous, ignores mass (m/s^2)
  Impulse,         ///< immediate, scaled by mass (N s)
  VelocityChange,  ///< immediate, ignores mass (m/s)
};

/// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction {
  UseGlobal,  ///< follow PhysicsWorld::queriesHitTriggers()
  Ignore,
  Collide,
};

/// Bits of Rigidbody::constraints: freeze movement along or turning about world axes.
namespace RigidbodyConstraints {
inline constexpr int None = 0;
inline constexpr int FreezePositionX = 1 << 1;
inline constexpr int FreezePositionY = 1 << 2;
inline constexpr int FreezePositionZ = 1 << 3;
inline constexpr int FreezeRotationX = 1 << 4;
inline constexpr int FreezeRotationY = 1 << 5;
inline constexpr int FreezeRotationZ = 1 << 6;
inline constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
inline constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
inline constexpr int FreezeAll = FreezePosition | FreezeRotation;
}  // namespace RigidbodyConstraints

/// The layer that rays ignore unless a mask names it.
inline constexpr int kIgnoreRaycastLayer = 2;
/// Every layer except kIgnoreRaycastLayer: the default mask of ray queries.
inline constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
inline constexpr int kAllLayers = ~0;
/// Rays longer than this are cut to it ("no length limit" in practice).
inline constexpr float kMaxRayDistance = 1.0e6f;

/// The result of a ray or sweep query.
struct RaycastHit {
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
  Ref<Collider> collider;

  Transform* transform() const;
  /// The body the hit collider belongs to, or nullptr for static scenery.
  Rigidbody* rigidbody() const;
};

/// One touching pair of solid (non-trigger) colliders after a physics step.
struct ContactPair {
  Ref<Collider> a;  ///< the collider with the lower serial
  Ref<Collider> b;
  Vec3 point{0};         ///< deepest contact point, world space
  Vec3 normal{0};        ///< from b towards a
  float separation = 0;  ///< negative while penetrating
};

}  // namespace engine
