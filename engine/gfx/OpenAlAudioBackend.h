#pragma once
// Plays the audio model's voices on the default OpenAL device. The clips'
// WAV files are decoded on first use and kept; OpenAL stays inside the .cpp.
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class OpenAlAudioBackend : public AudioBackend {
 public:
  OpenAlAudioBackend();
  ~OpenAlAudioBackend() override;
  /// False when no device could be opened (the caller keeps the null back end).
  bool ok() const;

  void Start(VoiceId id, const VoiceStart& voice) override;
  void Stop(VoiceId id) override;
  void SetPaused(VoiceId id, bool paused) override;
  void SetVolume(VoiceId id, float volume) override;
  void SetPitch(VoiceId id, float pitch) override;
  void SetLoop(VoiceId id, bool loop) override;

  /// The gain the device plays each of its voices at (for tests and checks).
  std::vector<float> Gains() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
