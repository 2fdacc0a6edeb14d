/*
 * Turns the joint's local anchor and axes into a world-space description with twist and swing
 * limits.
 */
#include "engine/physics/CharacterJoint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"

namespace engine {

JointDesc CharacterJoint::Describe() const {
  JointDesc d;
  d.kind = JointDesc::Kind::Character;
  // The anchor is converted as a point, the axes as directions; normalizing removes the length of
  // the vector set in the field.
  d.anchor = transform()->TransformPoint(anchor);
  d.axis = Math::Normalized(transform()->TransformDirection(axis));
  d.swingAxis = Math::Normalized(transform()->TransformDirection(swingAxis));
  // Limits are on for every character joint; a twistLimit of 20 means -20 to 20 degrees.
  d.useLimits = true;
  d.twistLimit = twistLimit;
  d.swing1Limit = swing1Limit;
  d.swing2Limit = swing2Limit;
  return d;
}

namespace {
const auto kReg = Register<CharacterJoint, Joint>("CharacterJoint")
                      .Field("swingAxis", &CharacterJoint::swingAxis)
                      .Field("twistLimit", &CharacterJoint::twistLimit)
                      .Field("swing1Limit", &CharacterJoint::swing1Limit)
                      .Field("swing2Limit", &CharacterJoint::swing2Limit);
}  // namespace

}  // namespace engine
