#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "vantor/Game/Preferences/PrefDatasOptions.h"

namespace Vantor::Game::MyCamera {

/// Picks the camera's follow component from the options' camera view when
/// the level starts: the chase camera behind the car, or the view from
/// above, which starts at its own place and then follows on the ground plane.
class CameraViewSwitch : public engine::Behaviour {
 public:
  void Awake() override;

  engine::Ref<Preferences::PrefDatasOptions> _prefOptions;
  engine::Ref<engine::Behaviour> _back;
  engine::Ref<engine::Behaviour> _up;
  /// Where the view from above starts, and its angles in degrees.
  engine::Vec3 _upPosition{0, 14, -9};
  engine::Vec3 _upAngles{55, 0, 0};
};

}  // namespace Vantor::Game::MyCamera
