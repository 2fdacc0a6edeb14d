#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
class Rigidbody;
}  // namespace engine
namespace Vantor::Game::Preferences {
class PrefDatasOptions;
}

namespace Vantor::Game::Car {

class Car;

/// The engine sound: within each speed range the pitch and volume climb from
/// the range's floor to the top, the first range from a lower floor.
class SoundEngine : public engine::Behaviour {
 public:
  struct Range {
    float min = 1;
    float max = 1;
  };
  struct SpeedRange {
    float low = 0;
    float high = 0;
  };

  void Start() override;
  void LateUpdate() override;

  /// The rigid body's speed in km/h.
  float CurrentSpeed() const;
  /// Pitch and volume at `value` (0..1) of the range at `index`.
  void Volume(float value, int index);

  engine::Ref<engine::AudioSource> audioSource;
  Range pinchRange;
  /// Share of the sound volume at the bottom of the first range.
  float volumeMinScale = 0.5f;
  engine::Ref<engine::Rigidbody> rBody;
  std::vector<SpeedRange> rangeSpeeds;
  engine::Ref<Preferences::PrefDatasOptions> prefOptions;
  engine::Ref<Car> car;

 private:
  float VolumeSound() const;
};

}  // namespace Vantor::Game::Car
