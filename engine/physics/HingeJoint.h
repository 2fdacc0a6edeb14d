#pragma once
#include "engine/physics/Joint.h"

namespace engine {

/// Angle range of a hinge in degrees.
struct JointLimits {
  float min = 0;
  float max = 0;
};

/// Lets the bodies turn about `axis` through `anchor`.
class HingeJoint : public Joint {
 public:
  bool useLimits = false;
  JointLimits limits;

  JointDesc Describe() const override;
  const char* KindName() const override { return "HingeJoint"; }
};

}  // namespace engine
