#pragma once
// Where a frame is seen from: the main camera, or without one a stand-in
// behind and above the "Player" object (so a level without a camera still shows).
#include "engine/core/Math.h"

namespace engine {

class World;

struct ViewPoint {
  Vec3 position{0, 5, -10};
  Quat rotation = Math::Identity;
  float fieldOfView = 60;  ///< vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000;
};

ViewPoint ViewPointOf(const World& world);

}  // namespace engine
