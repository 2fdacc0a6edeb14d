/*
 * Stands in for a device by keeping two records of each started voice: played_ logs the values it
 * started with, while live_ holds a copy that the setters update and Stop erases.
 */
#include "engine/audio/NullAudioBackend.h"

#include "engine/audio/AudioClip.h"

namespace engine {

void NullAudioBackend::Start(VoiceId id, const VoiceStart& v) {
  std::string name = v.clip ? v.clip->name() : std::string();
  played_.push_back({name, v.volume, v.pitch, v.oneShot, v.loop});
  live_[id] = {name, v.volume, v.pitch, false, v.loop};
}

void NullAudioBackend::Stop(VoiceId id) { live_.erase(id); }

void NullAudioBackend::SetPaused(VoiceId id, bool paused) {
  // An unknown or stopped id is ignored; operator[] would instead create a live entry for it.
  if (auto it = live_.find(id); it != live_.end()) it->second.paused = paused;
}

void NullAudioBackend::SetVolume(VoiceId id, float volume) {
  if (auto it = live_.find(id); it != live_.end()) it->second.volume = volume;
}

void NullAudioBackend::SetPitch(VoiceId id, float pitch) {
  if (auto it = live_.find(id); it != live_.end()) it->second.pitch = pitch;
}

void NullAudioBackend::SetLoop(VoiceId id, bool loop) {
  if (auto it = live_.find(id); it != live_.end()) it->second.loop = loop;
}

const NullAudioBackend::Live* NullAudioBackend::Find(VoiceId id) const {
  // The pointer is valid only until that voice is stopped.
  auto it = live_.find(id);
  return it == live_.end() ? nullptr : &it->second;
}

}  // namespace engine
