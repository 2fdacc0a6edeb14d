#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace Vantor::Game::Fx {

/// A spin range per axis.
struct RangeDataXYZ {
  float xMin = 0, xMax = 0, yMin = 0, yMax = 0, zMin = 0, zMax = 0;
};
/// A speed range.
struct RangeData {
  float min = 0, max = 0;
};
/// A random deviation per axis.
struct RangeAngle {
  engine::Vec3 min{0};
  engine::Vec3 max{0};
};

/// Throws its object with a random speed and spin whenever it is switched
/// on, from the pose it had when it was created.
class FxPush : public engine::Behaviour {
 public:
  void Awake() override;
  void OnEnable() override;

  /// normalise(normalise(angle) + a deviation drawn from angleRange).
  engine::Vec3 RandomDirection() const;
  float RandomForce() const;
  /// Radians per second about the world axes, drawn from rotateRange.
  engine::Vec3 RandomAngular() const;

  engine::Vec3 angle{0};
  RangeAngle angleRange;
  RangeDataXYZ rotateRange;
  RangeData forceRange;
  /// Remember the pose in the parent's space instead of world space.
  bool locakPosition = false;
  /// Also lean the throw towards the object's forward axis.
  bool useForward = false;
  engine::Vec3 buffPosition{0};
  engine::Quat buffRotation{1, 0, 0, 0};
};

}  // namespace Vantor::Game::Fx
