/*
 * Describes a joint by its world-space anchor and axis, with no limits set here.
 */
#include "engine/physics/FixedJoint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"

namespace engine {

JointDesc FixedJoint::Describe() const {
  JointDesc d;
  d.kind = JointDesc::Kind::Fixed;
  d.anchor = transform()->TransformPoint(anchor);
  d.axis = Math::Normalized(transform()->TransformDirection(axis));
  return d;
}

namespace {
// Adds no fields: anchor and axis are registered under Joint.
const auto kReg = Register<FixedJoint, Joint>("FixedJoint");
}

}  // namespace engine
