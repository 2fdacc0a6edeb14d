#pragma once
// A simulated body. Its colliders are the enabled colliders on its object
// and below it (down to the next Rigidbody). The scene-data fields may be
// changed at any time: the physics world applies them before the next step.
// Velocities, forces and sleep act on the body at once between steps.
#include <glm/mat3x3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class PhysicsWorld;

class Rigidbody : public Behaviour {
 public:
  ~Rigidbody() override;

  // --- scene data ----------------------------------------------------------
  /// Kilograms; must be finite and above 0.
  float mass = 1;
  /// Linear damping per second (0: none); the share of speed lost per second for small values.
  float drag = 0;
  float angularDrag = 0.05f;
  bool useGravity = true;
  /// Moved only by its transform, MovePosition and MoveRotation; pushes dynamic bodies.
  bool isKinematic = false;
  /// RigidbodyConstraints bits.
  int constraints = RigidbodyConstraints::None;
  /// The centre of mass is the volume-weighted centre of the colliders.
  bool automaticCenterOfMass = true;
  /// Used when automaticCenterOfMass is false; in the object's local axes.
  Vec3 centerOfMass{0};

  // --- properties ------------------------------------------------------------
  Vec3 Velocity() const { return velocity_; }
  /// A non-finite velocity is refused: logged, and the body leaves the simulation.
  void SetVelocity(const Vec3& v);
  /// Radians per second about world axes.
  Vec3 AngularVelocity() const { return angularVelocity_; }
  void SetAngularVelocity(const Vec3& w);
  Vec3 CenterOfMass() const { return comLocal_; }
  /// Sets the centre of mass (local axes) and stops the automatic one.
  void SetCenterOfMass(const Vec3& local);
  Vec3 WorldCenterOfMass() const;
  void SetMass(float m) { mass = m; }
  void SetIsKinematic(bool k) { isKinematic = k; }
  void SetUseGravity(bool g) { useGravity = g; }
  void SetConstraints(int c) { constraints = c; }
  void SetDrag(float d) { drag = d; }
  void SetAngularDrag(float d) { angularDrag = d; }

  /// The pose of the body's object (the simulated pose after each step).
  Vec3 Position() const;
  Quat Rotation() const;

  // --- forces ------------------------------------------------------------------
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  /// Force in the body's local axes.
  void AddRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  /// Force applied at a world point: pushes and turns.
  void AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  /// Velocity of a world point that moves with the body.
  Vec3 GetPointVelocity(const Vec3& worldPoint) const;

  /// Kinematic: moves there during the next step (pushing what is in the
  /// way). Dynamic: teleports there before the next step.
  void MovePosition(const Vec3& position);
  void MoveRotation(const Quat& rotation);

  void Sleep();
  void WakeUp();
  bool IsSleeping() const { return sleeping_; }
  /// True while the body is simulated (enabled, valid values, known to the world).
  bool isInSimulation() const { return handle_ != nullptr && simulated_; }

  /// 1 / effective mass of the body at `point` along the unit vector `dir`
  /// (used by the wheels to size their impulses).
  float InverseMassAt(const Vec3& point, const Vec3& dir) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  bool AcceptVector(const Vec3& v, const char* what);
  void ApplyImpulseAt(const Vec3& impulse, const Vec3& point);
  Vec3 LinearFactor() const;
  Vec3 AngularFactor() const;

  // Mirror of the simulated state, exchanged with the physics world around
  // every step; between steps it is the truth.
  Vec3 velocity_{0};
  Vec3 angularVelocity_{0};
  Vec3 force_{0};
  Vec3 torque_{0};
  Vec3 comLocal_{0};
  Vec3 comWorld_{0};
  glm::mat3 invInertiaWorld_{1.f};
  float invMass_ = 1;
  bool sleeping_ = false;
  bool sleepRequest_ = false;
  bool wakeRequest_ = false;
  bool hasMovePosition_ = false;
  bool hasMoveRotation_ = false;
  Vec3 movePosition_{0};
  Quat moveRotation_{1, 0, 0, 0};

  void* handle_ = nullptr;  // the physics world's record while registered
  bool simulated_ = false;
  PhysicsWorld* physics_ = nullptr;
};

}  // namespace engine
