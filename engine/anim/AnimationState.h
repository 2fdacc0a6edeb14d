#pragma once
// The playback state of one clip inside an Animation player: time, speed,
// weight, enabled (playing), wrap and blend mode. Owned by the player; a
// pointer to it stays valid as long as the player lives. Where nothing is
// posed the player is stepped only when one of its states is looked at
// (Animation::Sync): every accessor but the name and the clip syncs first.
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Ref.h"

namespace engine {

enum class AnimationBlendMode { Blend = 0, Additive = 1 };

class Animation;

class AnimationState {
 public:
  AnimationState(std::string name, AnimationClip* clip, WrapMode wrapMode, const Animation* owner = nullptr);

  const std::string& name() const { return name_; }
  AnimationClip* clip() const { return clip_.get(); }
  /// The clip's length in seconds (0 once the clip asset is gone).
  float length() const;

  /// Seconds played; it keeps growing past the length for looping modes.
  float time() const {
    Sync();
    return time_;
  }
  void SetTime(float t) {
    Sync();
    time_ = t;
  }
  /// time / length (0 for a clip of length 0).
  float normalizedTime() const;
  void SetNormalizedTime(float t) {
    Sync();
    time_ = t * length();
  }
  /// Where the clip is sampled: the time folded by the wrap mode.
  float sampledTime() const;

  float speed() const {
    Sync();
    return speed_;
  }
  void SetSpeed(float s) {
    Sync();
    speed_ = s;
  }
  float weight() const {
    Sync();
    return weight_;
  }
  void SetWeight(float w) {
    Sync();
    weight_ = w;
  }
  /// Playing; a disabled state does not advance.
  bool enabled() const {
    Sync();
    return enabled_;
  }
  void SetEnabled(bool e) {
    Sync();
    enabled_ = e;
  }
  WrapMode wrapMode() const { return wrapMode_; }
  void SetWrapMode(WrapMode m) {
    Sync();
    wrapMode_ = m;
  }
  AnimationBlendMode blendMode() const { return blendMode_; }
  void SetBlendMode(AnimationBlendMode m) { blendMode_ = m; }

 private:
  friend class Animation;
  /// Advances the fade, then the time; a Once clip that reaches its end stops.
  void Step(float dt);
  void StopAndRewind();
  void FadeTo(float target, float seconds, bool stopAtZero);
  void Sync() const;

  const Animation* owner_;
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
