#pragma once
// A car wheel: a ground probe along the wheel's down axis, a spring-damper
// suspension and a tyre model of our own that turns motor and brake torque
// and the friction curves into forces on the attached body. The mapping is
// described in docs/architecture.md (Physics, wheels).
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

/// Grip as a function of slip: rises to (extremumSlip, extremumValue), falls
/// to (asymptoteSlip, asymptoteValue) and stays there. Values are shares of
/// the wheel's load; stiffness multiplies the whole curve.
struct WheelFrictionCurve {
  float extremumSlip = 0.4f;
  float extremumValue = 1;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.5f;
  float stiffness = 1;

  /// Grip share at |slip|, stiffness included.
  float Evaluate(float slip) const;
};

/// Suspension spring: force = spring x compression + damper x compression speed.
struct JointSpring {
  float spring = 35000;
  float damper = 4500;
};

/// The wheel's contact with the ground in the last step.
struct WheelHit {
  Vec3 point{0};
  Vec3 normal{0};
  Vec3 forwardDir{0};
  Vec3 sidewaysDir{0};
  /// Suspension force (N).
  float force = 0;
  /// Longitudinal slip ratio: (wheel surface speed - ground speed) / ground speed.
  float forwardSlip = 0;
  /// Slip angle in radians, signed like the sideways velocity.
  float sidewaysSlip = 0;
  Ref<Collider> collider;
};

class WheelCollider : public Behaviour {
 public:
  ~WheelCollider() override;

  // --- scene data --------------------------------------------------------------
  float mass = 20;
  /// Must be finite and above 0.
  float radius = 0.5f;
  /// Torque that slows the free spin (N m per rad/s).
  float wheelDampingRate = 0.25f;
  /// Travel of the suspension below the wheel's position; at least 0.
  float suspensionDistance = 0.3f;
  JointSpring suspensionSpring;
  /// The suspension's top in the object's local space.
  Vec3 center{0};
  WheelFrictionCurve forwardFriction;
  WheelFrictionCurve sidewaysFriction{0.2f, 1, 0.5f, 0.75f, 1};
  /// N m; positive drives forward.
  float motorTorque = 0;
  /// N m; at least 0.
  float brakeTorque = 0;
  /// Degrees about the wheel's up axis; positive turns towards +X.
  float steerAngle = 0;

  // --- properties ----------------------------------------------------------------
  /// Revolutions per minute of the wheel's spin.
  float rpm() const;
  /// Sets the spin (tests and resets).
  void SetRpm(float value);
  bool isGrounded() const { return grounded_; }
  /// The last ground contact; false while airborne.
  bool GetGroundHit(WheelHit& hit) const;
  /// Where the wheel's mesh belongs: the wheel centre after suspension, turned
  /// by the steering and the spin.
  void GetWorldPose(Vec3& position, Quat& rotation) const;
  /// GetWorldPose's position alone.
  Vec3 WorldCenter() const;
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;

  /// One physics step of the wheel (engine internal: called by the physics world).
  void Simulate(PhysicsWorld& physics, float dt);

 private:
  bool Valid();
  void SpinFree(float dt);
  /// attachedRigidbody's walk up the parents; keeps what it finds when it can.
  Rigidbody* FindBody() const;

  // The body found last and the transforms from the wheel's up to the body's
  // (or to the root when none), kept while the world's bodies and those
  // parents stay as they were. Only walks that met no Rigidbody short of
  // live are kept: one that is not live hides any other on its object, and
  // its going is not told.
  static constexpr int kKeptChain = 6;
  mutable Rigidbody* keptBody_ = nullptr;
  mutable uint64_t keptVersion_ = 0;  // PhysicsWorld::bodiesVersion(); 0: nothing kept
  mutable Transform* keptChain_[kKeptChain] = {};
  mutable int keptLength_ = 0;

  PhysicsWorld* physics_ = nullptr;
  float omega_ = 0;        // rad/s
  float spinAngle_ = 0;    // degrees, for the pose
  float compression_ = 0;  // m, from full extension
  float travel_ = 0;       // m from the top to the wheel centre
  bool grounded_ = false;
  bool refused_ = false;
  WheelHit hit_;
};

}  // namespace engine
