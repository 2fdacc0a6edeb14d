/*
 * Holds a body's motion state on the component and feeds it from game calls. Enabling hands the
 * body to PhysicsWorld; disabling or destroying takes it out. Setters and impulses change
 * velocity_ and angularVelocity_ at once, while forces and torques only add up in force_ and
 * torque_. Move targets, sleep and wake are left as values and flags. Vectors and rotations passed
 * in are tested for finiteness before they reach this state, and calls that set a body moving end
 * in WakeUp.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Rigidbody::~Rigidbody() {
  // The world's teardown frees objects without disabling them first.
  if (handle_ && physics_) physics_->RemoveBody(this);
}

void Rigidbody::OnEnable() {
  // Kept for the calls that later need the world: OnDisable, the destructor and AcceptVector each
  // test it for null first.
  physics_ = &world()->System<PhysicsWorld>();
  physics_->AddBody(this);
}

void Rigidbody::OnDisable() {
  if (physics_) physics_->RemoveBody(this);
}

// Stricter than the checks in the Add calls and MoveRotation, which only drop the value: here the
// world is also told to refuse the body. On false the caller must return with its state untouched.
bool Rigidbody::AcceptVector(const Vec3& v, const char* what) {
  if (Math::IsFinite(v)) return true;
  Log::Error(
      Format("[Physics] Rigidbody of [{0}]: {1} ({2}, {3}, {4}) is not finite; the body is left out of the "
             "simulation",
             name(), what, v.x, v.y, v.z));
  if (physics_) physics_->RefuseBody(this);
  return false;
}

void Rigidbody::SetVelocity(const Vec3& v) {
  if (!AcceptVector(v, "velocity")) return;
  // Frozen axes are zeroed on the way in: with FreezePositionY, (3, 5, 0) is stored as (3, 0, 0).
  velocity_ = v * LinearFactor();
  // Setting zero leaves a sleeping body asleep.
  if (Math::SqrMagnitude(v) > 0) WakeUp();
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  if (!AcceptVector(w, "angular velocity")) return;
  angularVelocity_ = w * AngularFactor();
  if (Math::SqrMagnitude(w) > 0) WakeUp();
}

void Rigidbody::SetCenterOfMass(const Vec3& local) {
  if (!Math::IsFinite(local)) {
    Log::Error(Format("[Physics] Rigidbody of [{0}]: centre of mass is not finite; ignored", name()));
    return;
  }
  // Reached only with a finite centre, so a rejected one leaves the automatic mode as it was.
  automaticCenterOfMass = false;
  centerOfMass = local;
  // The world re-centres the body before the next step; keep reads right meanwhile.
  comLocal_ = local;
}

// In the simulation the stored comWorld_ answers. Outside it the centre comes from the pose,
// rotation before position: comLocal_ (0, 1, 0) on a body at (10, 0, 0) turned 90 degrees about z
// gives (9, 0, 0).
Vec3 Rigidbody::WorldCenterOfMass() const {
  if (isInSimulation()) return comWorld_;
  return transform()->position() + transform()->rotation() * comLocal_;
}

Vec3 Rigidbody::Position() const { return transform()->position(); }
Quat Rigidbody::Rotation() const { return transform()->rotation(); }

Vec3 Rigidbody::LinearFactor() const {
  return {constraints & RigidbodyConstraints::FreezePositionX ? 0.f : 1.f,
          constraints & RigidbodyConstraints::FreezePositionY ? 0.f : 1.f,
          constraints & RigidbodyConstraints::FreezePositionZ ? 0.f : 1.f};
}

Vec3 Rigidbody::AngularFactor() const {
  return {constraints & RigidbodyConstraints::FreezeRotationX ? 0.f : 1.f,
          constraints & RigidbodyConstraints::FreezeRotationY ? 0.f : 1.f,
          constraints & RigidbodyConstraints::FreezeRotationZ ? 0.f : 1.f};
}

// Tests neither finiteness nor isKinematic and doesn't wake the body; AddForceAtPosition does all
// three around it. An impulse whose line passes through the centre of mass gives a zero cross
// product, so no spin.
void Rigidbody::ApplyImpulseAt(const Vec3& impulse, const Vec3& point) {
  velocity_ += impulse * invMass_ * LinearFactor();
  angularVelocity_ +=
      (invInertiaWorld_ * Math::Cross(point - WorldCenterOfMass(), impulse)) * AngularFactor();
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  if (!Math::IsFinite(force)) {
    Log::Error(
        Format("[Physics] Rigidbody of [{0}]: AddForce with a force that is not finite; ignored", name()));
    return;
  }
  // A kinematic body ignores the call and isn't woken.
  if (isKinematic) return;
  switch (mode) {
    case ForceMode::Force:
      force_ += force;
      break;
    case ForceMode::Acceleration:
      force_ += force * mass;
      break;
    case ForceMode::Impulse:
      // With mass 4 and invMass_ 0.25, a value of 8 adds 2 to the velocity here, but 8 as
      // VelocityChange.
      velocity_ += force * invMass_ * LinearFactor();
      break;
    case ForceMode::VelocityChange:
      velocity_ += force * LinearFactor();
      break;
  }
  WakeUp();
}

void Rigidbody::AddRelativeForce(const Vec3& force, ForceMode mode) {
  AddForce(transform()->TransformDirection(force), mode);
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode) {
  if (!Math::IsFinite(force) || !Math::IsFinite(position)) {
    Log::Error(Format(
        "[Physics] Rigidbody of [{0}]: AddForceAtPosition with values that are not finite; ignored", name()));
    return;
  }
  if (isKinematic) return;
  switch (mode) {
    case ForceMode::Force:
      force_ += force;
      torque_ += Math::Cross(position - WorldCenterOfMass(), force);
      break;
    case ForceMode::Acceleration:
      force_ += force * mass;
      torque_ += Math::Cross(position - WorldCenterOfMass(), force * mass);
      break;
    case ForceMode::Impulse:
      ApplyImpulseAt(force, position);
      break;
    case ForceMode::VelocityChange:
      // Multiplying by mass cancels invMass_ in ApplyImpulseAt, so the centre gains `force` itself
      // as velocity; the spin is that of the scaled impulse.
      ApplyImpulseAt(force * mass, position);
      break;
  }
  WakeUp();
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  if (!Math::IsFinite(torque)) {
    Log::Error(
        Format("[Physics] Rigidbody of [{0}]: AddTorque with a torque that is not finite; ignored", name()));
    return;
  }
  if (isKinematic) return;
  switch (mode) {
    case ForceMode::Force:
      torque_ += torque;
      break;
    case ForceMode::Acceleration:
      // Inverting the inverse inertia gives the inertia tensor, which turns an angular
      // acceleration into the torque that causes it.
      torque_ += glm::inverse(invInertiaWorld_) * torque;
      break;
    case ForceMode::Impulse:
      angularVelocity_ += (invInertiaWorld_ * torque) * AngularFactor();
      break;
    case ForceMode::VelocityChange:
      angularVelocity_ += torque * AngularFactor();
      break;
  }
  WakeUp();
}

void Rigidbody::AddRelativeTorque(const Vec3& torque, ForceMode mode) {
  AddTorque(transform()->TransformDirection(torque), mode);
}

Vec3 Rigidbody::GetPointVelocity(const Vec3& worldPoint) const {
  return velocity_ + Math::Cross(angularVelocity_, worldPoint - WorldCenterOfMass());
}

// Speed gained at `point` along `dir` per unit of impulse along `dir`, which should have unit
// length. Frozen axes add nothing, and a kinematic body answers 0, as if infinitely heavy. At the
// centre of an unfrozen body with invMass_ 0.5 the result is 0.5.
float Rigidbody::InverseMassAt(const Vec3& point, const Vec3& dir) const {
  if (isKinematic) return 0;
  Vec3 r = point - WorldCenterOfMass();
  Vec3 lin = dir * LinearFactor();
  Vec3 rn = Math::Cross(r, dir);
  Vec3 turn = (invInertiaWorld_ * rn) * AngularFactor();
  return invMass_ * Math::Dot(lin, dir) + Math::Dot(rn, turn);
}

void Rigidbody::MovePosition(const Vec3& position) {
  if (!AcceptVector(position, "MovePosition target")) return;
  // Only recorded here, the transform stays put; a later call replaces the target.
  hasMovePosition_ = true;
  movePosition_ = position;
  WakeUp();
}

void Rigidbody::MoveRotation(const Quat& rotation) {
  if (!Math::IsFinite(rotation)) {
    Log::Error(Format("[Physics] Rigidbody of [{0}]: MoveRotation target is not finite; ignored", name()));
    return;
  }
  hasMoveRotation_ = true;
  moveRotation_ = glm::normalize(rotation);
  WakeUp();
}

void Rigidbody::Sleep() {
  sleeping_ = true;
  sleepRequest_ = true;
  // Sleep and WakeUp each withdraw the other's request, so the last call wins.
  wakeRequest_ = false;
  velocity_ = Vec3(0);
  angularVelocity_ = Vec3(0);
}

void Rigidbody::WakeUp() {
  // Lets callers wake on every push: an awake body with no pending sleep gets no new request.
  if (!sleeping_ && !sleepRequest_) return;
  sleeping_ = false;
  sleepRequest_ = false;
  wakeRequest_ = true;
}

namespace {
const auto kReg = Register<Rigidbody, Behaviour>("Rigidbody")
                      .Field("mass", &Rigidbody::mass)
                      .Field("drag", &Rigidbody::drag)
                      .Field("angularDrag", &Rigidbody::angularDrag)
                      .Field("useGravity", &Rigidbody::useGravity)
                      .Field("isKinematic", &Rigidbody::isKinematic)
                      .Field("constraints", &Rigidbody::constraints)
                      .Field("automaticCenterOfMass", &Rigidbody::automaticCenterOfMass)
                      .Field("centerOfMass", &Rigidbody::centerOfMass)
                      .Method("Sleep", &Rigidbody::Sleep)
                      .Method("WakeUp", &Rigidbody::WakeUp)
                      .Property("IsSleeping", &Rigidbody::IsSleeping);
}  // namespace

}  // namespace engine
