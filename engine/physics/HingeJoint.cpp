/*
 * Describes a hinge by its world-space anchor and axis plus an optional angle range.
 */
#include "engine/physics/HingeJoint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"

namespace engine {

JointDesc HingeJoint::Describe() const {
  JointDesc d;
  d.kind = JointDesc::Kind::Hinge;
  d.anchor = transform()->TransformPoint(anchor);
  d.axis = Math::Normalized(transform()->TransformDirection(axis));
  // The angles are copied even when useLimits is false.
  d.useLimits = useLimits;
  d.minAngle = limits.min;
  d.maxAngle = limits.max;
  return d;
}

namespace {
// Stands before kReg because initializers here run top to bottom: JointLimits is registered before
// HingeJoint's field of that type.
const auto kRegLimits =
    Register<JointLimits>("JointLimits").Field("min", &JointLimits::min).Field("max", &JointLimits::max);
const auto kReg = Register<HingeJoint, Joint>("HingeJoint")
                      .Field("useLimits", &HingeJoint::useLimits)
                      .Field("limits", &HingeJoint::limits);
}  // namespace

}  // namespace engine
