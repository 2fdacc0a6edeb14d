#pragma once
// The process-wide preference store that game code reads and writes.
//
// Until a program opens a file, values live in memory only: tests and tools
// never touch the player's file by accident. The game's front ends call
// OpenDefault() at start; tests call Open() on a temporary file or UseMemory().
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/prefs/PrefStore.h"

namespace engine {

class PlayerPrefs {
 public:
  /// The store in use.
  static PrefStore& Store();
  /// Replaces the store in use by the one at `path` (see PrefStore::Open).
  static PrefStore& Open(const std::string& path);
  /// Opens DefaultPath(); an in-memory store (with the error logged) when there is none.
  static PrefStore& OpenDefault();
  /// Replaces the store in use by a fresh in-memory one.
  static PrefStore& UseMemory();
  /// Closes the store in use (its file is checkpointed) and falls back to memory.
  static void Close();
  /// $VANTOR_PREFS_DB when set, else <XDG data home>/vantor/prefs.db
  /// ($XDG_DATA_HOME when absolute, else ~/.local/share); empty without a home folder.
  static std::string DefaultPath();

  static bool HasKey(std::string_view key) { return Store().HasKey(key); }
  static int GetInt(std::string_view key, int fallback = 0) { return Store().GetInt(key, fallback); }
  static float GetFloat(std::string_view key, float fallback = 0) { return Store().GetFloat(key, fallback); }
  static std::string GetString(std::string_view key, std::string_view fallback = {}) {
    return Store().GetString(key, fallback);
  }
  /// Writes answer whether the file holds the value (see PrefStore).
  static bool SetInt(std::string_view key, int value) { return Store().SetInt(key, value); }
  static bool SetFloat(std::string_view key, float value) { return Store().SetFloat(key, value); }
  static bool SetString(std::string_view key, std::string_view value) { return Store().SetString(key, value); }
  static bool DeleteKey(std::string_view key) { return Store().DeleteKey(key); }
  static bool DeleteAll() { return Store().DeleteAll(); }
  /// The writes inside `writes` as one transaction: all or nothing.
  static bool Batch(const std::function<void()>& writes) { return Store().Batch(writes); }
  /// Makes every written value durable (see PrefStore::Flush).
  static bool Save() { return Store().Flush(); }
};

}  // namespace engine
