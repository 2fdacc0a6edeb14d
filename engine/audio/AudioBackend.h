#pragma once
// What a sound device implements. The audio model (sources, listener) is the
// authority on what plays and for how long; the back end only mirrors it:
// every voice is started, changed and stopped through these calls.
#include <cstdint>

namespace engine {

class AudioClip;

using VoiceId = uint64_t;

struct VoiceStart {
  const AudioClip* clip = nullptr;
  float volume = 1;  ///< already multiplied: source volume x one-shot scale x listener (0 when muted)
  float pitch = 1;
  bool loop = false;
  bool oneShot = false;
  float time = 0;  ///< seconds into the clip to start from
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void Start(VoiceId id, const VoiceStart& voice) = 0;
  virtual void Stop(VoiceId id) = 0;
  virtual void SetPaused(VoiceId id, bool paused) = 0;
  virtual void SetVolume(VoiceId id, float volume) = 0;
  virtual void SetPitch(VoiceId id, float pitch) = 0;
  virtual void SetLoop(VoiceId id, bool loop) = 0;
};

}  // namespace engine
