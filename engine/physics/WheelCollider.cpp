#include "engine/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {
// Below this ground speed slips are measured against it, so a wheel at rest
// has a finite slip and a car can start and park.
constexpr float kSlipSpeedFloor = 1.0f;

float Sign(float v) { return v < 0 ? -1.f : 1.f; }

// fmod(deg, 360), which is deg itself within a turn either way.
float KeepTurn(float deg) { return std::fabs(deg) < 360.f ? deg : std::fmod(deg, 360.f); }

bool Finite(const WheelFrictionCurve& c) {
  return std::isfinite(c.extremumSlip) && std::isfinite(c.extremumValue) && std::isfinite(c.asymptoteSlip) &&
         std::isfinite(c.asymptoteValue) && std::isfinite(c.stiffness);
}
}  // namespace

float WheelFrictionCurve::Evaluate(float slip) const {
  float s = std::fabs(slip);
  float v;
  if (extremumSlip > 0 && s <= extremumSlip) {
    float x = s / extremumSlip;
    v = extremumValue * x * (2.f - x);  // rises steeply, flat at the extremum
  } else if (asymptoteSlip > extremumSlip && s < asymptoteSlip) {
    float x = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
    v = extremumValue + (asymptoteValue - extremumValue) * x * x * (3.f - 2.f * x);
  } else {
    v = asymptoteValue;
  }
  return std::max(0.f, v * stiffness);
}

WheelCollider::~WheelCollider() {
  if (physics_) physics_->RemoveWheel(this);
}

void WheelCollider::OnEnable() {
  physics_ = &world()->System<PhysicsWorld>();
  physics_->AddWheel(this);
}

void WheelCollider::OnDisable() {
  if (physics_) physics_->RemoveWheel(this);
  grounded_ = false;
}

Rigidbody* WheelCollider::attachedRigidbody() const {
  if (keptVersion_ != 0 && keptVersion_ == physics_->bodiesVersion()) {
    bool holds = true;
    for (int i = 0; holds && i + 1 < keptLength_; ++i) holds = keptChain_[i]->parent() == keptChain_[i + 1];
    // With no body found the walk reached the root; it must still be one.
    if (holds && (keptBody_ || !keptChain_[keptLength_ - 1]->parent())) return keptBody_;
  }
  return FindBody();
}

// The nearest live Rigidbody up the parents (the first on each object; a
// later one on the same object does not count). A body that goes live or
// stops being live changes bodiesVersion; one that is added not live leaves
// the answer as it was.
Rigidbody* WheelCollider::FindBody() const {
  keptVersion_ = 0;
  Rigidbody* found = nullptr;
  bool keep = physics_ != nullptr;
  int n = 0;
  for (Transform* t = transform(); t; t = t->parent()) {
    if (n < kKeptChain)
      keptChain_[n++] = t;
    else
      keep = false;
    if (auto* rb = t->gameObject()->GetComponent<Rigidbody>()) {
      if (rb->isActiveAndEnabled()) {
        found = rb;
        break;
      }
      keep = false;
    }
  }
  if (keep) {
    keptBody_ = found;
    keptLength_ = n;
    keptVersion_ = physics_->bodiesVersion();
  }
  return found;
}

float WheelCollider::rpm() const { return omega_ * 60.f / (2.f * Math::PI); }

void WheelCollider::SetRpm(float value) {
  if (!std::isfinite(value)) {
    Log::Error(Format("[Physics] WheelCollider of [{0}]: rpm {1} is not finite; ignored", name(), value));
    return;
  }
  omega_ = value * 2.f * Math::PI / 60.f;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  if (!grounded_) return false;
  hit = hit_;
  return true;
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
  position = WorldCenter();
  rotation = transform()->rotation() * Math::AngleAxis(steerAngle, Math::Up) * Math::AngleAxis(spinAngle_, Math::Right);
}

Vec3 WheelCollider::WorldCenter() const {
  Transform* t = transform();
  return t->TransformPoint(center) - t->up() * travel_;
}

bool WheelCollider::Valid() {
  const char* bad = nullptr;
  if (!std::isfinite(radius) || radius <= 0)
    bad = "radius must be finite and above 0";
  else if (!std::isfinite(suspensionDistance) || suspensionDistance < 0)
    bad = "suspensionDistance must be finite and at least 0";
  else if (!std::isfinite(mass) || mass <= 0)
    bad = "mass must be finite and above 0";
  else if (!std::isfinite(motorTorque) || !std::isfinite(brakeTorque) || !std::isfinite(steerAngle) ||
           !std::isfinite(wheelDampingRate) || !Math::IsFinite(center) ||
           !std::isfinite(suspensionSpring.spring) || !std::isfinite(suspensionSpring.damper) ||
           !Finite(forwardFriction) || !Finite(sidewaysFriction))
    bad = "a torque, angle, spring or friction value is not finite";
  if (!bad) {
    refused_ = false;
    return true;
  }
  if (!refused_)
    Log::Error(Format(
        "[Physics] WheelCollider of [{0}]: {1} (radius {2}, suspensionDistance {3}); the wheel is left "
        "out of the simulation",
        name(), bad, radius, suspensionDistance));
  refused_ = true;
  omega_ = 0;
  return false;
}

void WheelCollider::SpinFree(float dt) {
  float inertia = 0.5f * mass * radius * radius;
  omega_ += motorTorque / inertia * dt;
  omega_ -= omega_ * std::min(1.f, wheelDampingRate * dt / inertia);
  float brake = std::max(0.f, brakeTorque) * dt / inertia;
  omega_ = std::fabs(omega_) <= brake ? 0.f : omega_ - Sign(omega_) * brake;
  spinAngle_ = KeepTurn(spinAngle_ + omega_ * dt * Math::Rad2Deg);
}

void WheelCollider::Simulate(PhysicsWorld& physics, float dt) {
  bool wasGrounded = grounded_;
  grounded_ = false;
  hit_ = WheelHit{};
  if (!Valid()) return;
  travel_ = suspensionDistance;
  Rigidbody* rb = attachedRigidbody();
  if (!rb || !rb->isInSimulation()) {
    compression_ = 0;
    SpinFree(dt);
    return;
  }
  Transform* t = transform();
  const Vec3 up = t->up();
  const Vec3 origin = t->TransformPoint(center);
  RaycastHit ray;
  int mask = physics.LayerCollisionMask(gameObject()->layer());
  if (!physics.WheelRaycast(origin, -up, suspensionDistance + radius, mask, rb, ray)) {
    compression_ = 0;
    SpinFree(dt);
    return;
  }
  grounded_ = true;

  // Suspension: a spring-damper along the wheel's up axis, pushing only.
  travel_ = std::clamp(ray.distance - radius, 0.f, suspensionDistance);
  float compression = suspensionDistance - travel_;
  float compressionSpeed = wasGrounded ? (compression - compression_) / dt : 0.f;
  compression_ = compression;
  float load =
      std::max(0.f, suspensionSpring.spring * compression + suspensionSpring.damper * compressionSpeed);

  // Contact frame: forward turned by the steering, both in the ground plane.
  const Vec3 n = ray.normal;
  Vec3 forward = t->forward();
  if (steerAngle != 0) forward = Math::AngleAxis(steerAngle, up) * forward;
  Vec3 fwd = Math::Normalized(forward - n * Math::Dot(forward, n));
  Vec3 side = Math::Normalized(Math::Cross(n, fwd));
  const Vec3 contact = ray.point;
  hit_.point = contact;
  hit_.normal = n;
  hit_.forwardDir = fwd;
  hit_.sidewaysDir = side;
  hit_.force = load;
  hit_.collider = ray.collider;

  if (rb->isKinematic) {
    SpinFree(dt);
    return;
  }
  rb->AddForceAtPosition(up * (load * dt), contact, ForceMode::Impulse);

  const Vec3 v = rb->GetPointVelocity(contact);
  const float vLong = Math::Dot(v, fwd);
  const float vLat = Math::Dot(v, side);
  const float ground = std::max(std::fabs(vLong), kSlipSpeedFloor);
  const float inertia = 0.5f * mass * radius * radius;
  const float invLong = rb->InverseMassAt(contact, fwd);
  const float invLat = rb->InverseMassAt(contact, side);

  // Motor and spin damping act on the wheel alone.
  float omega = omega_ + motorTorque / inertia * dt;
  omega -= omega * std::min(1.f, wheelDampingRate * dt / inertia);
  // A brake that can stop the spin this step holds the wheel: the road then
  // has to slow the whole body instead of turning the wheel.
  const float brake = std::max(0.f, brakeTorque);
  const float brakeStep = brake * dt / inertia;
  const bool locked = std::fabs(omega) <= brakeStep;
  const float omegaBraked = locked ? 0.f : omega - Sign(omega) * brakeStep;

  // Longitudinal: slip ratio, grip from the forward curve, never more force
  // than brings wheel surface and ground to the same speed this step.
  const float vs = omegaBraked * radius - vLong;
  const float slipF = vs / ground;
  const float fxMax = forwardFriction.Evaluate(slipF) * load;
  const float reach = locked ? invLong : radius * radius / inertia + invLong;
  const float fxNeed = reach > 0 ? vs / (dt * reach) : 0.f;
  float fx = std::clamp(fxNeed, -fxMax, fxMax);

  // Sideways: slip angle, grip from the sideways curve, at most what stops the
  // sideways motion at the contact this step.
  const float slipS = std::atan2(vLat, ground);
  const float fyMax = sidewaysFriction.Evaluate(slipS) * load;
  const float fyNeed = invLat > 0 ? -vLat / (dt * invLat) : 0.f;
  float fy = std::clamp(fyNeed, -fyMax, fyMax);

  // Both directions share one grip: keep (fx, fy) inside the friction ellipse.
  const float capF = forwardFriction.extremumValue * forwardFriction.stiffness * load;
  const float capS = sidewaysFriction.extremumValue * sidewaysFriction.stiffness * load;
  if (capF > 0 && capS > 0) {
    float k = (fx / capF) * (fx / capF) + (fy / capS) * (fy / capS);
    if (k > 1) {
      k = std::sqrt(k);
      fx /= k;
      fy /= k;
    }
  }

  // The road's reaction turns the wheel; a held wheel turns only once it
  // overcomes what is left of the brake.
  if (locked) {
    float road = -fx * radius;
    float hold = brake - std::fabs(omega) * inertia / dt;
    omega_ = std::fabs(road) <= hold ? 0.f : Sign(road) * (std::fabs(road) - hold) * dt / inertia;
  } else {
    omega_ = omegaBraked - fx * radius * dt / inertia;
  }
  spinAngle_ = KeepTurn(spinAngle_ + omega_ * dt * Math::Rad2Deg);

  rb->AddForceAtPosition((fwd * fx + side * fy) * dt, contact, ForceMode::Impulse);
  hit_.forwardSlip = slipF;
  hit_.sidewaysSlip = slipS;
}

namespace {
const auto kRegCurve = Register<WheelFrictionCurve>("WheelFrictionCurve")
                           .Field("extremumSlip", &WheelFrictionCurve::extremumSlip)
                           .Field("extremumValue", &WheelFrictionCurve::extremumValue)
                           .Field("asymptoteSlip", &WheelFrictionCurve::asymptoteSlip)
                           .Field("asymptoteValue", &WheelFrictionCurve::asymptoteValue)
                           .Field("stiffness", &WheelFrictionCurve::stiffness);
const auto kRegSpring = Register<JointSpring>("JointSpring")
                            .Field("spring", &JointSpring::spring)
                            .Field("damper", &JointSpring::damper);
const auto kReg = Register<WheelCollider, Behaviour>("WheelCollider")
                      .Field("mass", &WheelCollider::mass)
                      .Field("radius", &WheelCollider::radius)
                      .Field("wheelDampingRate", &WheelCollider::wheelDampingRate)
                      .Field("suspensionDistance", &WheelCollider::suspensionDistance)
                      .Field("suspensionSpring", &WheelCollider::suspensionSpring)
                      .Field("center", &WheelCollider::center)
                      .Field("forwardFriction", &WheelCollider::forwardFriction)
                      .Field("sidewaysFriction", &WheelCollider::sidewaysFriction)
                      .Field("motorTorque", &WheelCollider::motorTorque)
                      .Field("brakeTorque", &WheelCollider::brakeTorque)
                      .Field("steerAngle", &WheelCollider::steerAngle)
                      .Property("isGrounded", &WheelCollider::isGrounded);
}  // namespace

}  // namespace engine
