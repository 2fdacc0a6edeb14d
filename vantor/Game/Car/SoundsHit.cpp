/*
 * Plays a random hit sound on request through the AudioSource found on waking. LateUpdate copies
 * mute and volume from the options every frame, so a changed setting takes effect without any
 * notification.
 */
#include "vantor/Game/Car/SoundsHit.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "vantor/Game/Preferences/PrefDatasOptions.h"
#include "vantor/Game/Utils.h"

namespace Vantor::Game::Car {

void SoundsHit::Awake() { sound = GetComponent<engine::AudioSource>(); }

void SoundsHit::PlaySoundHitMask() {
  // An empty list must stop here, as the last index n - 1 would be -1.
  if (!sound || hitMask.empty()) return;
  sound->SetPitch(Utils::RandomRange(pinch.min, pinch.max));
  int n = static_cast<int>(hitMask.size());
  // A null entry in the list plays nothing, though the new pitch is already set.
  if (engine::AudioClip* clip = hitMask[static_cast<size_t>(Utils::RandomRange(0, n - 1))])
    sound->PlayOneShot(clip);
}

void SoundsHit::LateUpdate() {
  if (!sound || !prefData) return;
  sound->SetMute(!prefData->IsSound());
  sound->SetVolume(prefData->VolumeSound());
}

namespace {
const auto kReg = engine::Register<SoundsHit, engine::Behaviour>("SoundsHit")
                      .Field("hitMask", &SoundsHit::hitMask)
                      .Field("pinch", &SoundsHit::pinch)
                      .Field("prefData", &SoundsHit::prefData)
                      .Method("PlaySoundHitMask", &SoundsHit::PlaySoundHitMask);
}  // namespace

}  // namespace Vantor::Game::Car
