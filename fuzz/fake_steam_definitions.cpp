// The fake Steam client's achievement definitions come from a file a
// developer edits by hand: any text must give a clear error or a valid set.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/services/FakeSteamClient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::Log::SetSink([](const engine::LogEntry&) {});
    return true;
  }();
  (void)quiet;
  engine::FakeSteamClient fake;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (fake.LoadDefinitionsFromText(text, "fuzz.json")) {
    fake.RequestCurrentStats();
    fake.RunCallbacks();
    bool achieved = false;
    fake.GetAchievement("ACHI_HUNT_FB", achieved);
  }
  return 0;
}
