#pragma once
// The world's sound model: the listener's overall volume, the back end, and
// the clock of every source. Sounds run on unscaled time (a paused game keeps
// its menu sounds); the system advances them after LateUpdate, so volumes
// set there apply to the voices of the same frame.
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/World.h"

namespace engine {

class AudioSource;
class NullAudioBackend;

class AudioSystem : public WorldSystem {
 public:
  explicit AudioSystem(World& w);
  ~AudioSystem() override;
  void PostLateUpdate() override;

  /// The listener's overall volume, 0..1 (1 at first).
  float listenerVolume() const { return listenerVolume_; }
  /// Clamped to 0..1; a value that is not finite is refused with an error.
  void SetListenerVolume(float v);

  AudioBackend& backend() { return *backend_; }
  /// Replaces the back end (a device, or a recorder in tests). Voices already
  /// playing stay with the old one and are not carried over.
  void SetBackend(std::unique_ptr<AudioBackend> backend);
  /// The recording back end when it is the one in use, else nullptr.
  NullAudioBackend* recorder();

  VoiceId NewVoice() { return ++lastVoice_; }
  void Add(AudioSource* s) { sources_.push_back(s); }
  void Remove(AudioSource* s);

 private:
  std::unique_ptr<AudioBackend> backend_;
  std::vector<AudioSource*> sources_;
  float listenerVolume_ = 1;
  VoiceId lastVoice_ = 0;
};

}  // namespace engine
