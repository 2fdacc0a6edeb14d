/*
 * Throws a rigidbody from a remembered pose. Awake stores the pose, and each OnEnable puts the
 * object back there before it sets a freshly drawn velocity and spin, so one object can be
 * switched off and on to repeat the throw. The draws are kept in separate Random methods, which
 * FxPushMany uses for its pieces without the pose handling.
 */
#include "vantor/Game/Fx/FxPush.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/physics/Rigidbody.h"
#include "vantor/Game/Utils.h"

namespace Vantor::Game::Fx {

namespace {
// Blends from a to b by a random share: for 2 and 6, a share of 0.25 gives 3. Equal bounds give a
// fixed value.
float Between(float a, float b) { return engine::Math::Lerp(a, b, Utils::RandomRange(0.f, 1.f)); }
}  // namespace

void FxPush::Awake() {
  engine::Transform* t = transform();
  // OnEnable reads locakPosition again to choose the space, so the flag must keep its value after
  // Awake or the stored pose is applied in the wrong space.
  buffPosition = locakPosition ? t->localPosition() : t->position();
  buffRotation = locakPosition ? t->localRotation() : t->rotation();
}

void FxPush::OnEnable() {
  engine::Transform* t = transform();
  if (locakPosition) {
    t->SetLocalPosition(buffPosition);
    t->SetLocalRotation(buffRotation);
  } else {
    t->SetPositionAndRotation(buffPosition, buffRotation);
  }
  engine::Vec3 dir = RandomDirection();
  // The forward axis is read after the pose is restored, so the lean follows the stored rotation
  // and not the one left by the last throw.
  if (useForward) dir = engine::Math::Normalized(dir + t->forward());
  if (auto* body = GetComponent<engine::Rigidbody>()) {
    body->SetVelocity(dir * RandomForce());
    body->SetAngularVelocity(RandomAngular());
  }
}

engine::Vec3 FxPush::RandomDirection() const {
  // One draw per statement keeps the order x, y, z; as constructor arguments the compiler could
  // choose the order.
  float x = Between(angleRange.min.x, angleRange.max.x);
  float y = Between(angleRange.min.y, angleRange.max.y);
  float z = Between(angleRange.min.z, angleRange.max.z);
  // The length of angle does not matter, and the deviation is measured against a unit vector:
  // angle (0, 5, 0) becomes (0, 1, 0), and a deviation of (1, 0, 0) then tilts the throw by 45
  // degrees.
  return engine::Math::Normalized(engine::Math::Normalized(angle) + engine::Vec3(x, y, z));
}

float FxPush::RandomForce() const { return Between(forceRange.min, forceRange.max); }

engine::Vec3 FxPush::RandomAngular() const {
  float x = Between(rotateRange.xMin, rotateRange.xMax);
  float y = Between(rotateRange.yMin, rotateRange.yMax);
  float z = Between(rotateRange.zMin, rotateRange.zMax);
  return {x, y, z};
}

namespace {
const auto kRangeXYZ = engine::Register<RangeDataXYZ>("RangeDataXYZ")
                           .Field("xMin", &RangeDataXYZ::xMin)
                           .Field("xMax", &RangeDataXYZ::xMax)
                           .Field("yMin", &RangeDataXYZ::yMin)
                           .Field("yMax", &RangeDataXYZ::yMax)
                           .Field("zMin", &RangeDataXYZ::zMin)
                           .Field("zMax", &RangeDataXYZ::zMax);
const auto kRange =
    engine::Register<RangeData>("RangeData").Field("min", &RangeData::min).Field("max", &RangeData::max);
const auto kRangeAngle =
    engine::Register<RangeAngle>("RangeAngle").Field("min", &RangeAngle::min).Field("max", &RangeAngle::max);
const auto kReg = engine::Register<FxPush, engine::Behaviour>("FxPush")
                      .Field("angle", &FxPush::angle)
                      .Field("angleRange", &FxPush::angleRange)
                      .Field("rotateRange", &FxPush::rotateRange)
                      .Field("forceRange", &FxPush::forceRange)
                      .Field("locakPosition", &FxPush::locakPosition)
                      .Field("useForward", &FxPush::useForward);
}  // namespace

}  // namespace Vantor::Game::Fx
