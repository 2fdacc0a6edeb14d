/*
 * Makes clips from .wav files: the asset database gets LoadWav as the loader of the sounds kind,
 * and it takes the length from the file's header and keeps the path for playback.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/WavInfo.h"
#include "engine/core/Register.h"
#include "engine/io/AssetDatabase.h"

namespace engine {

AudioClip::AudioClip() { SetType(&TypeOf<AudioClip>()); }

AudioClip::AudioClip(std::string name, float length) : AudioClip() {
  SetName(std::move(name));
  SetLength(length);
}

namespace {
std::unique_ptr<Asset> LoadWav(const std::string& file, std::string& error) {
  WavInfo info;
  if (!WavInfo::ReadFile(file, info, error)) return nullptr;
  auto clip = std::make_unique<AudioClip>();
  clip->SetLength(info.seconds());
  clip->SetFile(file);
  return clip;
}

// The lambda is called on the spot, so registration happens as a side effect of static
// initialisation.
const bool kSoundFiles = [] {
  AssetDatabase::RegisterNamedKind(TypeOf<AudioClip>(), {"sounds", {".wav"}, LoadWav});
  return true;
}();
}  // namespace

const bool AudioClip::kRegistered =
    (Register<AudioClip, Asset>("AudioClip").Field("length", &AudioClip::length_), true);

}  // namespace engine
