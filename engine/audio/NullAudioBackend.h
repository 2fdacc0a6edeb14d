#pragma once
// The headless back end: plays nothing and records everything, so tests can
// assert what was heard and how loud.
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class NullAudioBackend : public AudioBackend {
 public:
  /// One started voice, as it was started.
  struct Played {
    std::string clip;
    float volume = 0;
    float pitch = 1;
    bool oneShot = false;
    bool loop = false;
  };
  /// A voice that has not been stopped yet, with its current settings.
  struct Live {
    std::string clip;
    float volume = 0;
    float pitch = 1;
    bool paused = false;
    bool loop = false;
  };

  void Start(VoiceId id, const VoiceStart& voice) override;
  void Stop(VoiceId id) override;
  void SetPaused(VoiceId id, bool paused) override;
  void SetVolume(VoiceId id, float volume) override;
  void SetPitch(VoiceId id, float pitch) override;
  void SetLoop(VoiceId id, bool loop) override;

  /// Every voice started, in order.
  const std::vector<Played>& played() const { return played_; }
  void ClearPlayed() { played_.clear(); }
  const std::map<VoiceId, Live>& live() const { return live_; }
  /// The live voice, or nullptr once stopped.
  const Live* Find(VoiceId id) const;

 private:
  std::vector<Played> played_;
  std::map<VoiceId, Live> live_;
};

}  // namespace engine
