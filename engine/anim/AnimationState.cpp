/*
 * Keeps one clip's clock and weight for an Animation player: Step moves the fade and then the
 * time, and sampledTime folds the running time into the clip. The time readers call Sync first, so
 * a player left behind catches up before its state is seen; Step itself does not sync.
 */
#include "engine/anim/AnimationState.h"

#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/core/Math.h"

namespace engine {

AnimationState::AnimationState(std::string name, AnimationClip* clip, WrapMode wrapMode,
                               const Animation* owner)
    : owner_(owner),
      name_(std::move(name)),
      clip_(clip),
      wrapMode_(wrapMode == WrapMode::Default ? WrapMode::Once : wrapMode) {}

float AnimationState::length() const {
  AnimationClip* c = clip_.get();
  return c ? c->length() : 0;
}

void AnimationState::Sync() const {
  if (owner_) owner_->Sync();
}

float AnimationState::normalizedTime() const {
  Sync();
  float len = length();
  return len > 0 ? time_ / len : 0;
}

float AnimationState::sampledTime() const {
  Sync();
  float len = length();
  if (len <= 0) return 0;
  switch (wrapMode_) {
    case WrapMode::Loop:
      return Math::Repeat(time_, len);
    case WrapMode::PingPong: {
      // One round trip takes twice the length: with a length of 2, time 3 lies on the way back and
      // samples at 4 - 3 = 1.
      float t = Math::Repeat(time_, len * 2);
      return t > len ? len * 2 - t : t;
    }
    default:
      return Math::Clamp(time_, 0, len);
  }
}

void AnimationState::StopAndRewind() {
  enabled_ = false;
  time_ = 0;
  fading_ = false;
}

void AnimationState::FadeTo(float target, float seconds, bool stopAtZero) {
  if (seconds <= 0) {
    weight_ = target;
    fading_ = false;
    if (stopAtZero && target <= 0) StopAndRewind();
    return;
  }
  fading_ = true;
  fadeTarget_ = target;
  // The rate is fixed from the weight left to cover: going from 0.2 to 1 in 0.4 seconds gives 2
  // per second, so a step of 0.1 moves the weight by 0.2.
  fadeRate_ = std::fabs(target - weight_) / seconds;
  stopWhenFaded_ = stopAtZero;
}

void AnimationState::Step(float dt) {
  if (fading_) {
    weight_ = Math::MoveTowards(weight_, fadeTarget_, fadeRate_ * dt);
    if (weight_ == fadeTarget_) {
      fading_ = false;
      if (stopWhenFaded_ && fadeTarget_ <= 0) {
        StopAndRewind();
        // Going on would add this frame to the time just rewound to 0.
        return;
      }
    }
  }
  time_ += dt * speed_;
  if (wrapMode_ == WrapMode::Once) {
    // A clip played once stops at its end (or its start when played backwards)
    // and is rewound, so it is ready to play again.
    float len = length();
    if ((speed_ >= 0 && time_ >= len) || (speed_ < 0 && time_ <= 0)) StopAndRewind();
  }
}

}  // namespace engine
