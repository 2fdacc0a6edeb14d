#pragma once
// The key-value preference store: typed int, float and string values by key,
// kept in an SQLite file.
//
// Reads are served from memory (records read some keys every frame). Every
// write goes through to the file at once as one small WAL transaction with
// synchronous=NORMAL: once it reports success it survives the process being
// killed at any instant, and it costs no fsync. Flush() makes everything
// written survive a power loss as well.
//
// A write that fails (a full disk, an I/O error, another program holding
// the file) leaves the value in memory and the key marked unsaved; the next
// write or Flush() writes every unsaved key again. The failure is logged
// once until a write succeeds again, and every call says whether its value
// reached the file.
//
// The file is inspected read-only before anything writes to it. Only a new
// empty file or a store of ours is opened for writing; a damaged or foreign
// file is reported with its path, the store then keeps values in memory
// only, and the file stays byte for byte as it was.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace engine {

struct PrefStoreOptions {
  /// How long one write may wait for another program's lock. The game's
  /// frame loop must not stall on the store, so the default is a few ms.
  int busyTimeoutMs = 5;
  /// Inspects and reads only: the file is never written, every write is refused.
  bool readOnly = false;
  /// Every write is synced, so a successful one also survives a power loss
  /// (the prefs tool, which promises durability per command).
  bool syncEveryWrite = false;
  /// The SQLite file layer by name; empty for the default (tests inject faults).
  std::string vfs;
};

class PrefStore {
 public:
  using Value = std::variant<int, float, std::string>;

  /// A store without a file: values last for the process.
  PrefStore();
  /// Opens (creating when absent) the store at `path`. Never fails: on a
  /// fault it logs the error and answers with an in-memory store whose
  /// failure() says why.
  static std::unique_ptr<PrefStore> Open(const std::string& path, const PrefStoreOptions& options = {});
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  /// True when values are written to (or, read-only, read from) a file.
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

  /// Each write changes the value in memory at once and writes it, with
  /// every earlier unsaved change, to the file. True when the file holds the
  /// value; false when it does not, and then it is written again later. A
  /// store without a file answers true; inside Batch() the batch's result counts.
  bool SetInt(std::string_view key, int value);
  /// A NaN is refused (false, logged): the file could not hold it.
  bool SetFloat(std::string_view key, float value);
  bool SetString(std::string_view key, std::string_view value);
  bool DeleteKey(std::string_view key);
  bool DeleteAll();
  /// Runs `writes` and stores all their changes as one transaction: the file
  /// gets all of them or none. True when it got them.
  bool Batch(const std::function<void()>& writes);
  /// Writes every unsaved change, then makes everything written survive a
  /// power loss. True when it did; false (logged) when anything is not durable.
  bool Flush();

  /// Keys whose value in memory is not in the file yet (a pending delete of
  /// everything counts as one).
  size_t UnsavedCount() const { return dirty_.size() + (clearAll_ ? 1 : 0); }
  /// Why the last write failed; empty after a successful one.
  const std::string& writeError() const { return writeError_; }
  /// The last write failed because another program holds the file.
  bool writeBusy() const { return writeBusy_; }

  /// Changes whenever a value in memory may have changed, and differs
  /// between stores: a record that read its keys under one stamp may skip
  /// reading them again while the stamp stays.
  uint64_t stamp() const { return stamp_; }

  /// Every key with its value, in key order.
  std::vector<std::pair<std::string, Value>> All() const;

 private:
  struct Db;
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  bool Set(std::string_view key, Value value);
  bool Write(std::string_view key, std::optional<Value> value);
  /// Writes the unsaved changes as one transaction.
  bool Commit();
  bool CommitFailed(int rc);
  void Refuse(const std::string& what);
  void Changed();

  std::unordered_map<std::string, Value, Hash, std::equal_to<>> values_;
  std::map<std::string, std::optional<Value>, std::less<>> dirty_;  // none: deleted
  bool clearAll_ = false;
  int batchDepth_ = 0;
  std::unique_ptr<Db> db_;
  std::string path_;
  std::string failure_;
  std::string writeError_;
  bool writeBusy_ = false;
  bool readOnly_ = false;
  bool failureLogged_ = false;  // one line per failing spell, not per write
  uint64_t stamp_ = 0;
};

}  // namespace engine
