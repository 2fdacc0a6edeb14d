#pragma once
// A scene's background music, carried across scene loads: a scene that
// brings the same clip lets the playing music go on; one with another clip
// fades the old music out while its own fades in.
#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "vantor/Game/Preferences/PrefDatasOptions.h"
#include "vantor/State/States.h"

namespace Vantor::Game {

class SoundMusicManager : public engine::Behaviour {
 public:
  /// The manager currently in charge.
  static engine::Ref<SoundMusicManager> instance;

  float sensitivity = 1;  ///< speed factor of the fades
  engine::Ref<Preferences::PrefDatasOptions> prefOptions;
  engine::Ref<engine::AudioSource> music;
  std::unique_ptr<State::States> states;
  bool isTurnOff = false;  ///< set by a newer manager: fade out and go

  void Awake() override;
  void Update() override;

  /// Plays from silence and follows the options' music volume.
  engine::BoolRoutine StIsUP();
  /// Fades to silence, then stops and removes the manager's object.
  engine::BoolRoutine StIsDown();

 private:
  void Fade(float target);
};

}  // namespace Vantor::Game
