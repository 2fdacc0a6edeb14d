#pragma once
// A named animation clip asset. Headless it is only its name, length and
// wrap mode; the renderer samples the curves of the same asset later.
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

 private:
  static const bool kRegistered;
  float length_ = 1;
  WrapMode wrapMode_ = WrapMode::Default;
};

}  // namespace engine
