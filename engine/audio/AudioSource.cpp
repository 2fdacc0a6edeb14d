/*
 * Plays one main voice and a list of one-shots through the back end of the AudioSystem it has
 * joined, while Step counts the clip time that decides when they end. Play and PlayOneShot take a
 * voice id from the system and start it; the setters store a value and pass it on to voices
 * already started. One paused_ flag covers the main voice and the one-shots together.
 */
#include "engine/audio/AudioSource.h"

#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"

namespace engine {

AudioSource::~AudioSource() {
  // Null if the source never joined, or if the system was destroyed first and cleared the pointer.
  // Otherwise Stop must run while system_ still leads to the back end.
  if (!system_) return;
  Stop();  // a device would otherwise keep sounding
  system_->Remove(this);
}

void AudioSource::Awake() { Join(); }

void AudioSource::Join() {
  // Another behaviour may play this source before its own Awake, so Join can run twice; a second
  // entry in the system's list would step the source twice a frame.
  if (system_) return;
  system_ = &world()->System<AudioSystem>();
  system_->Add(this);
}

void AudioSource::OnEnable() {
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

AudioBackend* AudioSource::Backend() const { return system_ ? &system_->backend() : nullptr; }

float AudioSource::Effective(float scale) const {
  if (mute_) return 0;
  float listener = system_ ? system_->listenerVolume() : 1;
  // For example, volume 0.5, a one-shot scale of 0.5 and a listener at 0.8 give 0.2.
  return Math::Clamp01(volume_) * scale * listener;  // scene data may hold any value
}

void AudioSource::SetVolume(float v) {
  if (!Math::IsFinite(v)) {
    Log::Error(Format("[AudioSource.volume] {0}: the volume must be a finite number", name()));
    return;
  }
  volume_ = Math::Clamp01(v);
  PushVolume();
}

void AudioSource::SetPitch(float p) {
  if (!Math::IsFinite(p)) {
    Log::Error(Format("[AudioSource.pitch] {0}: the pitch must be a finite number", name()));
    return;
  }
  pitch_ = Math::Clamp(p, -3, 3);
  if (AudioBackend* b = Backend()) {
    if (voice_) b->SetPitch(voice_, pitch_);
    for (const OneShot& o : oneShots_) b->SetPitch(o.id, pitch_);
  }
}

void AudioSource::SetMute(bool m) {
  mute_ = m;
  PushVolume();
}

void AudioSource::SetLoop(bool v) {
  loop_ = v;
  if (voice_) Backend()->SetLoop(voice_, v);
}

void AudioSource::PushVolume() {
  AudioBackend* b = Backend();
  if (!b) return;
  if (voice_) b->SetVolume(voice_, Effective(1));
  for (const OneShot& o : oneShots_) b->SetVolume(o.id, Effective(o.scale));
}

bool AudioSource::CanPlay(const char* op) {
  // A behaviour woken before this one on the same object may play it from
  // its own Awake or OnEnable: an enabled source on an active object can play.
  if (enabled() && gameObject()->activeInHierarchy()) {
    Join();
    return true;
  }
  Log::Warning(Format("[AudioSource.{0}] {1}: a disabled audio source cannot play", op, name()));
  return false;
}

void AudioSource::Play() {
  if (!CanPlay("Play")) return;
  AudioClip* c = clip_.get();
  if (!c) {
    Log::Warning(Format("[AudioSource.Play] {0}: no clip to play", name()));
    return;
  }
  StopMain();
  // StopMain has zeroed voice_, so this resumes only the one-shots. If paused_ stayed set, Step
  // would skip the new voice and isPlaying would report false.
  if (paused_) UnPause();
  voice_ = system_->NewVoice();
  time_ = 0;
  // Copied at the start, so a later SetClip does not change when this voice ends.
  length_ = c->length();
  VoiceStart v;
  v.clip = c;
  v.volume = Effective(1);
  v.pitch = pitch_;
  v.loop = loop_;
  Backend()->Start(voice_, v);
}

void AudioSource::PlayOneShot(AudioClip* c, float volumeScale) {
  if (!CanPlay("PlayOneShot")) return;
  if (!c) {
    Log::Warning(Format("[AudioSource.PlayOneShot] {0}: no clip to play", name()));
    return;
  }
  if (!Math::IsFinite(volumeScale)) {
    Log::Error(Format("[AudioSource.PlayOneShot] {0}: the volume scale must be a finite number", name()));
    return;
  }
  // The full clip length is stored undivided by pitch, because Step subtracts time already scaled
  // by it; a pitch change midway therefore shifts the end correctly.
  OneShot o{system_->NewVoice(), volumeScale < 0 ? 0 : volumeScale, c->length()};
  VoiceStart v;
  v.clip = c;
  v.volume = Effective(o.scale);
  v.pitch = pitch_;
  v.oneShot = true;
  Backend()->Start(o.id, v);
  // Unlike Play, a one-shot does not lift the pause; it waits with the others until UnPause.
  if (paused_) Backend()->SetPaused(o.id, true);
  oneShots_.push_back(o);
}

void AudioSource::StopMain() {
  if (!voice_) return;
  if (AudioBackend* b = Backend()) b->Stop(voice_);
  voice_ = 0;
  time_ = 0;
}

void AudioSource::Stop() {
  StopMain();
  if (AudioBackend* b = Backend())
    for (const OneShot& o : oneShots_) b->Stop(o.id);
  oneShots_.clear();
  paused_ = false;
}

void AudioSource::Pause() {
  if (paused_) return;
  paused_ = true;
  AudioBackend* b = Backend();
  if (!b) return;
  if (voice_) b->SetPaused(voice_, true);
  for (const OneShot& o : oneShots_) b->SetPaused(o.id, true);
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  AudioBackend* b = Backend();
  if (!b) return;
  if (voice_) b->SetPaused(voice_, false);
  for (const OneShot& o : oneShots_) b->SetPaused(o.id, false);
}

bool AudioSource::isPlaying() const { return !paused_ && (voice_ != 0 || !oneShots_.empty()); }

void AudioSource::Step(float dt) {
  if (paused_) return;
  // Clip seconds, not real ones: at pitch 2 a 3 second clip ends after 1.5. The absolute value
  // lets a negative pitch run down too, and at pitch 0 nothing ends.
  float advance = dt * std::fabs(pitch_);
  if (voice_) {
    time_ += advance;
    if (loop_) {
      // Wraps and keeps the overshoot: 2.1 in a 2 second clip becomes 0.1. The guard avoids fmod
      // by zero, which gives NaN.
      if (length_ > 0) time_ = std::fmod(time_, length_);
    } else if (time_ >= length_) {
      StopMain();
    }
  }
  if (oneShots_.empty()) return;
  // Compacts in place, keeping the order: with an advance of 0.05, remaining times 0.5, 0.02 and 1
  // become 0.45 and 0.95, and the middle voice is stopped.
  size_t keep = 0;
  for (OneShot& o : oneShots_) {
    o.remaining -= advance;
    if (o.remaining <= 0)
      Backend()->Stop(o.id);
    else
      oneShots_[keep++] = o;
  }
  oneShots_.resize(keep);
}

const bool AudioSource::kRegistered = (Register<AudioSource, Behaviour>("AudioSource")
                                           .Field("clip", &AudioSource::clip_)
                                           .Field("playOnAwake", &AudioSource::playOnAwake_)
                                           .Field("loop", &AudioSource::loop_)
                                           .Field("volume", &AudioSource::volume_)
                                           .Field("pitch", &AudioSource::pitch_)
                                           .Field("mute", &AudioSource::mute_)
                                           .Method("Play", &AudioSource::Play)
                                           .Method("Stop", &AudioSource::Stop)
                                           .Method("Pause", &AudioSource::Pause)
                                           .Method("UnPause", &AudioSource::UnPause)
                                           .Property("isPlaying", &AudioSource::isPlaying),
                                       true);

}  // namespace engine
