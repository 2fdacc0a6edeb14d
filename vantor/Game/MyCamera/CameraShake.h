#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Vantor::Game::MyCamera {

/// A short shake of the main camera each time the component is enabled. The
/// offset is added after the frame, so a camera that places itself every
/// frame shakes around its own placement.
class CameraShake : public engine::Behaviour {
 public:
  void OnEnable() override;
  void LateUpdate() override;

  float shakeScale = 1;
  /// Seconds of game time one activation shakes.
  float maxTimeActive = 0.3f;
  float currentTimeActive = 0;
  engine::Ref<engine::Transform> mainCamera;
  /// Oscillator phases in degrees; they carry over between activations.
  float xDegres = 0;
  float yDegres = 0;
};

}  // namespace Vantor::Game::MyCamera
