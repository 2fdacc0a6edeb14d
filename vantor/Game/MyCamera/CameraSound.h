#pragma once
#include "engine/core/Behaviour.h"

/// Sets the listener's overall volume at the start of a scene.
class CameraSound : public engine::Behaviour {
 public:
  void Start() override;
  void OnChangeEnabled() {}
};
