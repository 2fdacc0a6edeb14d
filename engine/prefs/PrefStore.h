#pragma once
// The key-value preference store: typed int, float and string values by key,
// kept in an SQLite file.
//
// Reads are served from memory (records read some keys every frame). Every
// write goes through to the file at once as its own small WAL transaction
// with synchronous=NORMAL: it survives the process being killed at any
// instant and costs no fsync. Flush() checkpoints the WAL into the database
// file, which is the one place that syncs, so flushed values also survive a
// power loss.
//
// A file that cannot be opened, is damaged, or is not a preference store is
// reported with its path; the store then keeps values in memory only and
// never writes to that file.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace engine {

class PrefStore {
 public:
  using Value = std::variant<int, float, std::string>;

  /// A store without a file: values last for the process.
  PrefStore();
  /// Opens (creating when absent) the store at `path`. Never fails: on a
  /// fault it logs the error and answers with an in-memory store whose
  /// failure() says why.
  static std::unique_ptr<PrefStore> Open(const std::string& path);
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  /// True when values are written to a file.
  bool IsPersistent() const;
  /// The file's path (empty for a store without one).
  const std::string& path() const { return path_; }
  /// Why the file is not used (empty when it is, or when none was asked for).
  const std::string& failure() const { return failure_; }

  bool HasKey(std::string_view key) const;
  /// The stored value when the key holds that type, else `fallback`.
  int GetInt(std::string_view key, int fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0) const;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  /// The value of any type, or nullptr.
  const Value* Find(std::string_view key) const;

  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void DeleteAll();
  /// Makes every written value durable; false (logged) when it could not.
  bool Flush();

  /// Every key with its value, in key order.
  std::vector<std::pair<std::string, Value>> All() const;

 private:
  struct Db;
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  void Set(std::string_view key, Value value);
  void WriteFailed(const char* what, const std::string& reason);

  std::unordered_map<std::string, Value, Hash, std::equal_to<>> values_;
  std::unique_ptr<Db> db_;
  std::string path_;
  std::string failure_;
  bool writeErrorLogged_ = false;
};

}  // namespace engine
