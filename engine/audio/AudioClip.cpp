#include "engine/audio/AudioClip.h"

#include "engine/core/Register.h"

namespace engine {

AudioClip::AudioClip() { SetType(&TypeOf<AudioClip>()); }

AudioClip::AudioClip(std::string name, float length) : AudioClip() {
  SetName(std::move(name));
  SetLength(length);
}

const bool AudioClip::kRegistered =
    (Register<AudioClip, Asset>("AudioClip").Field("length", &AudioClip::length_), true);

}  // namespace engine
