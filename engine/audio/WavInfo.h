#pragma once
// The header facts of a RIFF/WAVE sound file: enough to know a clip's
// length without decoding it. Sound files come from outside, so every size
// is checked against the bytes actually there.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

struct WavInfo {
  int format = 0;  ///< 1 = PCM, 3 = float
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  int blockAlign = 0;
  uint64_t dataBytes = 0;
  uint64_t dataOffset = 0;  ///< where the samples start in the file

  float seconds() const;

  /// Reads the header from the start of a file whose full size is
  /// `fileSize` (the samples need not be in `head`). False with `error`
  /// naming the byte offset of the fault.
  static bool Parse(std::string_view head, uint64_t fileSize, WavInfo& out, std::string& error);
  /// Reads the header of a file; false with `error` set.
  static bool ReadFile(const std::string& path, WavInfo& out, std::string& error);
};

}  // namespace engine
