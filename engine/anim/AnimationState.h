#pragma once
// The playback state of one clip inside an Animation player: time, speed,
// weight, enabled (playing), wrap and blend mode. Owned by the player; a
// pointer to it stays valid as long as the player lives.
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Ref.h"

namespace engine {

enum class AnimationBlendMode { Blend = 0, Additive = 1 };

class AnimationState {
 public:
  AnimationState(std::string name, AnimationClip* clip, WrapMode wrapMode);

  const std::string& name() const { return name_; }
  AnimationClip* clip() const { return clip_.get(); }
  /// The clip's length in seconds (0 once the clip asset is gone).
  float length() const;

  /// Seconds played; it keeps growing past the length for looping modes.
  float time() const { return time_; }
  void SetTime(float t) { time_ = t; }
  /// time / length (0 for a clip of length 0).
  float normalizedTime() const;
  void SetNormalizedTime(float t) { time_ = t * length(); }
  /// Where the clip is sampled: the time folded by the wrap mode.
  float sampledTime() const;

  float speed() const { return speed_; }
  void SetSpeed(float s) { speed_ = s; }
  float weight() const { return weight_; }
  void SetWeight(float w) { weight_ = w; }
  /// Playing; a disabled state does not advance.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool e) { enabled_ = e; }
  WrapMode wrapMode() const { return wrapMode_; }
  void SetWrapMode(WrapMode m) { wrapMode_ = m; }
  AnimationBlendMode blendMode() const { return blendMode_; }
  void SetBlendMode(AnimationBlendMode m) { blendMode_ = m; }

 private:
  friend class Animation;
  /// Advances the fade, then the time; a Once clip that reaches its end stops.
  void Step(float dt);
  void StopAndRewind();
  void FadeTo(float target, float seconds, bool stopAtZero);

  std::string name_;
  Ref<AnimationClip> clip_;
  float time_ = 0;
  float speed_ = 1;
  float weight_ = 0;
  bool enabled_ = false;
  WrapMode wrapMode_ = WrapMode::Once;
  AnimationBlendMode blendMode_ = AnimationBlendMode::Blend;
  // A running fade moves the weight towards fadeTarget_ by fadeRate_ per second.
  bool fading_ = false;
  float fadeTarget_ = 0;
  float fadeRate_ = 0;
  bool stopWhenFaded_ = false;
};

}  // namespace engine
