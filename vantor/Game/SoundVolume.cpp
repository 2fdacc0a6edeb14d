/*
 * Plays random clips from a list through the AudioSource found in Awake, and keeps that source in
 * step with the options every frame. Without an options asset, sound is on at volume 1.
 */
#include "vantor/Game/SoundVolume.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Register.h"

namespace Vantor::Game {
namespace {
const auto kRegPinch = engine::Register<SoundVolume::Pinch>("Pinch")
                           .Field("min", &SoundVolume::Pinch::min)
                           .Field("max", &SoundVolume::Pinch::max);
const auto kReg = engine::Register<SoundVolume, engine::Behaviour>("SoundVolume")
                      .Field("prefOptions", &SoundVolume::prefOptions)
                      .Field("audioClips", &SoundVolume::audioClips)
                      .Field("pinch", &SoundVolume::pinch)
                      .Field("playEnable", &SoundVolume::playEnable)
                      .Method("Play", &SoundVolume::Play);
}  // namespace

void SoundVolume::Awake() { sound = GetComponent<engine::AudioSource>(); }

void SoundVolume::OnEnable() {
  if (playEnable) Play();
}

int SoundVolume::ClipIndex(float random, int count) {
  // With 4 clips, 0.6 gives 2.4 and so index 2, while 1 gives 4 and is clamped to 3. The count
  // must be at least 1, because clamp needs its low bound not above its high one; Play returns
  // early on an empty list.
  return std::clamp(static_cast<int>(random * static_cast<float>(count)), 0, count - 1);
}

void SoundVolume::Play() {
  if (audioClips.empty() || !sound) return;
  const int index = ClipIndex(engine::Random::Value(), static_cast<int>(audioClips.size()));
  const float pitch = engine::Random::Range(pinch.min, pinch.max);
  engine::AudioClip* clip = audioClips[static_cast<size_t>(index)].get();
  // Set here as well as in Update, so the mute state is right from the moment the clip starts.
  sound->SetMute(!IsSound());
  sound->SetPitch(pitch);
  if (sound->loop()) {
    sound->SetClip(clip);
    sound->Play();
  } else {
    sound->PlayOneShot(clip, VolumeSound());
  }
}

void SoundVolume::Update() {
  if (!sound) return;
  sound->SetMute(!IsSound());
  sound->SetVolume(VolumeSound());
}

}  // namespace Vantor::Game
