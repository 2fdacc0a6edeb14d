#pragma once
// A sound source on a scene object: one clip played (looping or once) plus
// any number of one-shots on top. The model decides when sounds end: a
// source that does not loop stops after clip length / |pitch| seconds.
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {

class AudioSystem;

class AudioSource : public Behaviour {
 public:
  ~AudioSource() override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  AudioClip* clip() const { return clip_.get(); }
  /// A new clip takes effect at the next Play.
  void SetClip(AudioClip* c) { clip_ = c; }
  /// Play when the source is enabled.
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool v) { playOnAwake_ = v; }
  bool loop() const { return loop_; }
  void SetLoop(bool v);
  /// 0..1.
  float volume() const { return volume_; }
  void SetVolume(float v);
  /// -3..3; the sign only matters to the device.
  float pitch() const { return pitch_; }
  void SetPitch(float p);
  bool mute() const { return mute_; }
  void SetMute(bool m);

  /// Plays the clip from its start (restarting it if it plays already).
  void Play();
  /// Stops the clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();
  /// Plays a clip once on top of whatever plays, at volume x volumeScale.
  void PlayOneShot(AudioClip* clip, float volumeScale = 1);

  /// The clip or a one-shot is sounding (not paused).
  bool isPlaying() const;
  /// Seconds into the clip.
  float time() const { return time_; }

 private:
  friend class AudioSystem;
  static const bool kRegistered;
  struct OneShot {
    VoiceId id;
    float scale;
    float remaining;  // clip seconds
  };
  void Step(float dt);
  /// The volume a voice with this one-shot scale is heard at.
  float Effective(float scale) const;
  void PushVolume();
  void StopMain();
  bool CanPlay(const char* op);
  void Join();
  AudioBackend* Backend() const;

  Ref<AudioClip> clip_;
  bool playOnAwake_ = false;
  bool loop_ = false;
  float volume_ = 1;
  float pitch_ = 1;
  bool mute_ = false;

  AudioSystem* system_ = nullptr;
  VoiceId voice_ = 0;  // the clip's voice; 0 when it does not play
  bool paused_ = false;
  float time_ = 0;
  float length_ = 0;
  std::vector<OneShot> oneShots_;
};

}  // namespace engine
