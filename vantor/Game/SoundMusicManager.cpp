/*
 * Keeps one music manager in charge through the static instance and hands over when a scene brings
 * another clip. Awake decides who stays, and Update then drives the current state routine, which
 * moves the volume a step per frame. The old manager learns of its replacement only through
 * isTurnOff, so both play side by side during the change.
 */
#include "vantor/Game/SoundMusicManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace Vantor::Game {
namespace {
const auto kReg = engine::Register<SoundMusicManager, engine::Behaviour>("SoundMusicManager")
                      .Field("sensitivity", &SoundMusicManager::sensitivity)
                      .Field("prefOptions", &SoundMusicManager::prefOptions)
                      .Method("StIsUP", &SoundMusicManager::StIsUP)
                      .Method("StIsDown", &SoundMusicManager::StIsDown);
}  // namespace

engine::Ref<SoundMusicManager> SoundMusicManager::instance;

void SoundMusicManager::Awake() {
  music = GetComponent<engine::AudioSource>();
  SoundMusicManager* current = instance.get();
  if (!current) {
    instance = this;
    world()->DontDestroyOnLoad(gameObject());
  } else if (current != this) {
    const engine::AudioClip* playing = current->music ? current->music->clip() : nullptr;
    const engine::AudioClip* mine = music ? music->clip() : nullptr;
    // Clips are compared by pointer; two managers without a clip also count as equal.
    if (playing == mine) {
      world()->Destroy(gameObject());
      // Leaves states null, so Update does nothing while the object awaits removal.
      return;
    }
    current->isTurnOff = true;
    instance = this;
    world()->DontDestroyOnLoad(gameObject());
  }
  states = std::make_unique<State::States>(State::StateMethod(this, &SoundMusicManager::StIsUP));
}

void SoundMusicManager::Update() {
  if (states) states->Update();
}

void SoundMusicManager::Fade(float target) {
  // Moves by a share of the remaining gap: with sensitivity 1 and a 0.02 s frame, volume 1 fading
  // to 0 becomes 0.98.
  if (music) music->SetVolume(engine::Math::Lerp(music->volume(), target, time().deltaTime * sensitivity));
}

engine::BoolRoutine SoundMusicManager::StIsUP() {
  if (music) {
    music->SetVolume(0);
    music->Play();
  }
  for (;;) {
    if (isTurnOff) {
      states->SetState(State::StateMethod(this, &SoundMusicManager::StIsDown));
      co_return;
    }
    Fade(prefOptions ? prefOptions->VolumeMusic() : 1.0f);
    co_yield true;
  }
}

engine::BoolRoutine SoundMusicManager::StIsDown() {
  for (;;) {
    // The fade only approaches zero, so a small threshold has to end it.
    if (!music || music->volume() <= 0.01f) {
      if (music) music->Stop();
      world()->Destroy(gameObject());
      co_return;
    }
    Fade(0);
    co_yield true;
  }
}

}  // namespace Vantor::Game
