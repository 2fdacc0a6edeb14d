// The enciphered record is read back from a store a player can edit: any
// stored text must load or fail with a logged error, never crash or hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/TypeInfo.h"
#include "engine/prefs/PlayerPrefs.h"
#include "vantor/Game/Preferences/PrefDatasView.h"

using Vantor::Game::Preferences::PrefDatasView;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static PrefDatasView* view = [] {
    engine::Log::SetSink([](const engine::LogEntry&) {});
    engine::PlayerPrefs::UseMemory();
    return static_cast<PrefDatasView*>(engine::TypeOf<PrefDatasView>().factory());
  }();
  if (size == 0) return 0;
  // The first byte picks the form: plain XML, or enciphered text as stored,
  // or plain XML passed through the cipher (so the parser sees deciphered input).
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  view->isLoaded = false;
  switch (data[0] % 3) {
    case 0:
      view->isEncrypt = false;
      engine::PlayerPrefs::SetString("PrefDatas_view", text);
      break;
    case 1:
      view->isEncrypt = true;
      engine::PlayerPrefs::SetString("PrefDatas_view", text);
      break;
    default:
      view->isEncrypt = true;
      engine::PlayerPrefs::SetString("PrefDatas_view", view->Encrypt(text));
      break;
  }
  view->Load();
  return 0;
}
