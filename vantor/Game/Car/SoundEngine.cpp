/*
 * Drives the pitch and volume of a running engine sound from the car's speed. Each LateUpdate
 * finds the range holding the speed, turns it into a fraction of that range, and Volume blends
 * from the range's floor to the common top.
 */
#include "vantor/Game/Car/SoundEngine.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Register.h"
#include "engine/physics/Rigidbody.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/Preferences/PrefDatasOptions.h"

namespace Vantor::Game::Car {

using engine::Math::Lerp;

float SoundEngine::VolumeSound() const { return prefOptions ? prefOptions->VolumeSound() : 1.0f; }

float SoundEngine::CurrentSpeed() const {
  // Metres per second become km/h: 10 m/s gives 36.
  return rBody ? engine::Math::Magnitude(rBody->Velocity()) * 3600.0f * 0.001f : 0.0f;
}

void SoundEngine::Start() {
  if (!audioSource) return;
  audioSource->Play();
  audioSource->SetPitch(pinchRange.min);
  audioSource->SetVolume(VolumeSound() * volumeMinScale);
}

void SoundEngine::LateUpdate() {
  if (!audioSource) return;
  if (car && car->IsDie()) {
    // A wrecked car is silenced by volume alone; the source is not stopped.
    audioSource->SetVolume(0);
    return;
  }
  float speed = CurrentSpeed();
  for (size_t i = 0; i < rangeSpeeds.size(); ++i) {
    const SpeedRange& r = rangeSpeeds[i];
    // Both ends are inclusive and the first match wins. With ranges 0 to 40 and 40 to 80, a speed
    // of 40 gives fraction 1 of the first, and 60 gives 0.5 of the second.
    if (r.low <= speed && speed <= r.high) {
      Volume((speed - r.low) / (r.high - r.low), static_cast<int>(i));
      return;
    }
  }
  // At fraction 1 the floor drops out, so a speed outside the ranges gets full pitch and volume.
  Volume(1, 1);
}

void SoundEngine::Volume(float value, int index) {
  if (!audioSource) return;
  // With pinchRange 0.8 to 2, a later range starts at 1.2 and reaches 1.6 halfway.
  float pitchFloor = (index <= 0 ? 1.0f : 1.5f) * pinchRange.min;
  audioSource->SetPitch(Lerp(pitchFloor, pinchRange.max, value));
  float volume = VolumeSound();
  audioSource->SetVolume(Lerp(volume * (index <= 0 ? volumeMinScale : 0.9f), volume, value));
}

namespace {
const auto kRange = engine::Register<SoundEngine::Range>("SoundEngine.Range")
                        .Field("min", &SoundEngine::Range::min)
                        .Field("max", &SoundEngine::Range::max);
const auto kSpeedRange = engine::Register<SoundEngine::SpeedRange>("SoundEngine.SpeedRange")
                             .Field("low", &SoundEngine::SpeedRange::low)
                             .Field("high", &SoundEngine::SpeedRange::high);
const auto kReg = engine::Register<SoundEngine, engine::Behaviour>("SoundEngine")
                      .Field("audioSource", &SoundEngine::audioSource)
                      .Field("pinchRange", &SoundEngine::pinchRange)
                      .Field("volumeMinScale", &SoundEngine::volumeMinScale)
                      .Field("rBody", &SoundEngine::rBody)
                      .Field("rangeSpeeds", &SoundEngine::rangeSpeeds)
                      .Field("prefOptions", &SoundEngine::prefOptions)
                      .Field("car", &SoundEngine::car);
}  // namespace

}  // namespace Vantor::Game::Car
