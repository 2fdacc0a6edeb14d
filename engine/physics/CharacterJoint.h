#pragma once
#include "engine/physics/Joint.h"

namespace engine {

/// A ball joint with a twist range about `axis` and swing cones about
/// `swingAxis` and the third axis (rag dolls, chains).
class CharacterJoint : public Joint {
 public:
  Vec3 swingAxis{0, 1, 0};
  /// Degrees either way.
  float twistLimit = 20;
  float swing1Limit = 40;
  float swing2Limit = 40;

  JointDesc Describe() const override;
  const char* KindName() const override { return "CharacterJoint"; }
};

}  // namespace engine
