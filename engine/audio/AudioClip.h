#pragma once
// A named sound asset. The model needs only its length; a device back end
// plays the file. Content names clips by their file below sounds/
// ({"name": "engine_loop"} is sounds/engine_loop.wav).
#include "engine/core/Asset.h"

namespace engine {

class AudioClip : public Asset {
 public:
  AudioClip();
  AudioClip(std::string name, float length);

  /// Seconds at pitch 1.
  float length() const { return length_; }
  void SetLength(float seconds) { length_ = seconds < 0 ? 0 : seconds; }
  /// The sound file; empty for a clip made in code.
  const std::string& file() const { return file_; }
  void SetFile(std::string f) { file_ = std::move(f); }

 private:
  static const bool kRegistered;
  float length_ = 1;
  std::string file_;
};

}  // namespace engine
