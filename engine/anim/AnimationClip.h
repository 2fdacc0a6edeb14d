#pragma once
// A named animation clip asset: its length, wrap mode and the keyframed
// transforms of the objects below the one it animates. Players sample the
// curves every frame, headless too, so clips should move visual children
// only (never an object that carries a collider).
#include <vector>

#include "engine/anim/TransformCurve.h"
#include "engine/core/Asset.h"

namespace engine {

/// How a clip behaves at its end (values as the content tools write them).
enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

class AnimationClip : public Asset {
 public:
  AnimationClip();
  AnimationClip(std::string name, float length, WrapMode wrapMode = WrapMode::Default);

  /// Seconds.
  float length() const { return length_; }
  void SetLength(float seconds) { length_ = seconds < 0 ? 0 : seconds; }
  WrapMode wrapMode() const { return wrapMode_; }
  void SetWrapMode(WrapMode m) { wrapMode_ = m; }
  const std::vector<TransformCurve>& curves() const { return curves_; }
  void AddCurve(TransformCurve c) { curves_.push_back(std::move(c)); }

 private:
  static const bool kRegistered;
  float length_ = 1;
  WrapMode wrapMode_ = WrapMode::Default;
  std::vector<TransformCurve> curves_;
};

}  // namespace engine
