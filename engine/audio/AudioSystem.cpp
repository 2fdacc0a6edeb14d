/*
 * Holds the joined sources of a world, steps them once per PostLateUpdate and has them push their
 * volumes again when the listener's changes. The list holds plain pointers: a source removes
 * itself when destroyed, and the system clears the sources' link to it if it goes first.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"

namespace engine {

AudioSystem::AudioSystem(World& w) : WorldSystem(w), backend_(std::make_unique<NullAudioBackend>()) {}

AudioSystem::~AudioSystem() {
  for (AudioSource* s : sources_) s->system_ = nullptr;
}

void AudioSystem::SetListenerVolume(float v) {
  if (!Math::IsFinite(v)) {
    Log::Error("[AudioListener.volume] The volume must be a finite number");
    return;
  }
  listenerVolume_ = Math::Clamp01(v);
  for (AudioSource* s : sources_) s->PushVolume();
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
  // Null is ignored, because backend() dereferences backend_ without a check.
  if (backend) backend_ = std::move(backend);
}

NullAudioBackend* AudioSystem::recorder() { return dynamic_cast<NullAudioBackend*>(backend_.get()); }

void AudioSystem::Remove(AudioSource* s) {
  auto it = std::find(sources_.begin(), sources_.end(), s);
  if (it != sources_.end()) sources_.erase(it);
}

void AudioSystem::PostLateUpdate() {
  float dt = world().time().unscaledDeltaTime;
  for (AudioSource* s : sources_) s->Step(dt);
}

}  // namespace engine
