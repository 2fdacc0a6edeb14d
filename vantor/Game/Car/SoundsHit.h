#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "vantor/Game/SoundVolume.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine
namespace Vantor::Game::Preferences {
class PrefDatasOptions;
}

namespace Vantor::Game::Car {

/// The sound of running a zombie down: one random clip at a random pitch.
class SoundsHit : public engine::Behaviour {
 public:
  void Awake() override;
  void LateUpdate() override;
  void PlaySoundHitMask();

  std::vector<engine::Ref<engine::AudioClip>> hitMask;
  SoundVolume::Pinch pinch;
  engine::Ref<Preferences::PrefDatasOptions> prefData;
  engine::Ref<engine::AudioSource> sound;
};

}  // namespace Vantor::Game::Car
