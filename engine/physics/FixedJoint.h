#pragma once
#include "engine/physics/Joint.h"

namespace engine {

/// Holds the two bodies in their relative pose.
class FixedJoint : public Joint {
 public:
  JointDesc Describe() const override;
  const char* KindName() const override { return "FixedJoint"; }
};

}  // namespace engine
