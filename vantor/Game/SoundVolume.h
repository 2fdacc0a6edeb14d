#pragma once
// Sound effects from a list of clips at a random pitch, at the options'
// sound-effects volume.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "vantor/Game/Preferences/PrefDatasOptions.h"

namespace Vantor::Game {

class SoundVolume : public engine::Behaviour {
 public:
  /// The pitch range.
  struct Pinch {
    float min = 1;
    float max = 1;
  };

  engine::Ref<Preferences::PrefDatasOptions> prefOptions;
  std::vector<engine::Ref<engine::AudioClip>> audioClips;
  Pinch pinch;
  bool playEnable = false;  ///< play when enabled
  engine::Ref<engine::AudioSource> sound;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  /// Plays one clip picked at random: as the source's clip when it loops,
  /// else once on top, scaled by the sound-effects volume.
  void Play();

  /// The clip a random value in [0, 1] picks among `count` (1 gives the last).
  static int ClipIndex(float random, int count);

 private:
  bool IsSound() { return prefOptions ? prefOptions->IsSound() : true; }
  float VolumeSound() { return prefOptions ? prefOptions->VolumeSound() : 1.0f; }
};

}  // namespace Vantor::Game
