/*
 * Keeps one process-wide store in a function-local static and swaps it whole. Store() fills it
 * with a memory store on first use; Open, UseMemory and Close replace it, so a reference obtained
 * earlier must not be used afterwards.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {
namespace {
std::unique_ptr<PrefStore>& Current() {
  static std::unique_ptr<PrefStore> store;
  return store;
}
}  // namespace

PrefStore& PlayerPrefs::Store() {
  auto& s = Current();
  if (!s) s = std::make_unique<PrefStore>();
  return *s;
}

PrefStore& PlayerPrefs::Open(const std::string& path) {
  Current().reset();  // the old file is closed before a new one (maybe the same) opens
  Current() = PrefStore::Open(path);
  return *Current();
}

PrefStore& PlayerPrefs::OpenDefault() {
  std::string path = DefaultPath();
  if (path.empty()) {
    Log::Error("[PrefStore] No home folder to keep the preference store in; the game runs on defaults.");
    return UseMemory();
  }
  return Open(path);
}

PrefStore& PlayerPrefs::UseMemory() {
  Current() = std::make_unique<PrefStore>();
  return *Current();
}

void PlayerPrefs::Close() { UseMemory(); }

std::string PlayerPrefs::DefaultPath() {
  // Set but empty counts as unset.
  if (const char* db = std::getenv("VANTOR_PREFS_DB"); db && *db) return db;
  std::string base;
  // A relative XDG_DATA_HOME such as "data" is skipped; with HOME=/home/u the result is then
  // /home/u/.local/share/vantor/prefs.db.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
    base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = std::string(home) + "/.local/share";
  else
    return {};
  return base + "/vantor/prefs.db";
}

}  // namespace engine
