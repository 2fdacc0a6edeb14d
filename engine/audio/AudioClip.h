#pragma once
// A named sound asset. The model needs only its length; a device back end
// finds the sound data through the asset's path.
#include "engine/core/Asset.h"

namespace engine {

class AudioClip : public Asset {
 public:
  AudioClip();
  AudioClip(std::string name, float length);

  /// Seconds at pitch 1.
  float length() const { return length_; }
  void SetLength(float seconds) { length_ = seconds < 0 ? 0 : seconds; }

 private:
  static const bool kRegistered;
  float length_ = 1;
};

}  // namespace engine
