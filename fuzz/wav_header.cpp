// Sound files come from outside: any bytes must give a clear error or a
// header whose sizes fit inside the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/audio/WavInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  engine::WavInfo info;
  std::string error;
  if (engine::WavInfo::Parse(bytes, size, info, error)) {
    if (info.dataOffset + info.dataBytes > size || info.blockAlign <= 0 || info.sampleRate <= 0) std::abort();
    (void)info.seconds();
  } else if (error.empty()) {
    std::abort();  // a refusal always says why
  }
  return 0;
}
