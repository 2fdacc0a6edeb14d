#include "engine/prefs/PrefStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Marks a database as ours, so a setting that points at some other SQLite
// file is refused instead of being written into.
constexpr int kApplicationId = 0x56505246;  // "VPRF"
// Ordinary writes never checkpoint (a checkpoint syncs); this only bounds
// the log when nothing flushes for a very long time.
constexpr int kAutoCheckpointPages = 4096;
// Opening is not part of a frame: it may wait for a checkpoint of another
// program to finish.
constexpr int kOpenBusyTimeoutMs = 2000;

enum Kind { kInt = 0, kFloat = 1, kString = 2 };

struct Stmt {
  sqlite3_stmt* s = nullptr;
  Stmt() = default;
  explicit Stmt(sqlite3_stmt* p) : s(p) {}
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  ~Stmt() { sqlite3_finalize(s); }
};

bool IsBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

std::string ErrorOf(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

bool Exec(sqlite3* db, const char* sql, std::string& err) {
  char* msg = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
    err = msg ? msg : ErrorOf(db);
    sqlite3_free(msg);
    return false;
  }
  return true;
}

/// Every row's first column of a statement, as text.
bool Column(sqlite3* db, const char* sql, std::vector<std::string>& out, std::string& err) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
    err = ErrorOf(db);
    return false;
  }
  Stmt guard{s};
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(s, 0);
    out.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
  }
  if (rc != SQLITE_DONE) {
    err = ErrorOf(db);
    return false;
  }
  return true;
}

/// The first column of the first row of a statement, as text.
bool Text(sqlite3* db, const char* sql, std::string& out, std::string& err) {
  std::vector<std::string> rows;
  if (!Column(db, sql, rows, err)) return false;
  out = rows.empty() ? "" : rows[0];
  return true;
}

}  // namespace

struct PrefStore::Db {
  sqlite3* db = nullptr;
  Stmt upsert, remove, removeAll, begin, commit, rollback;
  ~Db() {
    // Statements go before the connection, so closing it checkpoints and removes the log.
    for (Stmt* st : {&upsert, &remove, &removeAll, &begin, &commit, &rollback}) {
      sqlite3_finalize(st->s);
      st->s = nullptr;
    }
    if (db) sqlite3_close(db);
  }
  std::string Error() const { return ErrorOf(db); }
  bool Prepare(const char* sql, Stmt& st) {
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st.s, nullptr) == SQLITE_OK;
  }
  int Step(sqlite3_stmt* s) {
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc;
  }
  /// Makes the log itself durable (everything committed to it survives a
  /// power loss), for when a checkpoint cannot finish.
  bool SyncLog() {
    sqlite3_file* log = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK || !log ||
        !log->pMethods)
      return false;
    return log->pMethods->xSync(log, SQLITE_SYNC_NORMAL) == SQLITE_OK;
  }
};

namespace {

// What a file is, read without writing anything.
struct Inspection {
  bool fresh = false;   // no tables and nobody's marks: ours to set up
  std::string problem;  // why it must not be used; empty when it may
};

Inspection Inspect(sqlite3* db) {
  Inspection r;
  std::string check, appId, userVersion, tables;
  std::string& err = r.problem;
  if (!Text(db, "PRAGMA integrity_check", check, err)) return r;
  if (check != "ok") {
    r.problem = "the integrity check failed (" + check + ")";
    return r;
  }
  if (!Text(db, "PRAGMA application_id", appId, err) || !Text(db, "PRAGMA user_version", userVersion, err) ||
      !Text(db, "SELECT count(*) FROM sqlite_master", tables, err))
    return r;
  const bool ours = appId == std::to_string(kApplicationId);
  if (tables == "0" && (appId == "0" || ours) && userVersion == "0") {
    r.fresh = true;
    return r;
  }
  if (!ours) {
    r.problem = "it is not a preference store";
    return r;
  }
  std::vector<std::string> columns;
  if (!Column(db, "SELECT name FROM pragma_table_info('prefs')", columns, err)) return r;
  if (columns != std::vector<std::string>{"key", "type", "value"})
    r.problem = "it is a preference store of an unknown layout";
  return r;
}

// How a new store was made beside its path.
enum class Aside { Placed, Taken, Failed, Unsupported };

// Makes a complete new store (WAL mode, the table, our mark) under a name of
// its own beside `path`, syncs it once and links it into place: the file
// appears whole or not at all, for one sync. Made in place, the switch to
// WAL alone syncs four times (journal, folder, journal again, file). Nothing
// of the player is in it yet: the folder entry becomes durable with the log's
// first sync, and a store lost before that is simply made again.
Aside MakeAside(const std::string& path, const char* vfs, std::string& err) {
  static std::atomic<unsigned> serial{0};
  const std::string temp = path + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
  auto removeTemp = [&temp] {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) ::unlink((temp + suffix).c_str());
  };
  removeTemp();  // left by a process of the same number that died here
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs);
  bool ok = rc == SQLITE_OK;
  if (ok) sqlite3_extended_result_codes(db, 1);
  // No journal and no syncs while it is built: until it is linked, no one
  // else can see the file, and a crash only leaves it behind.
  const std::string build =
      "PRAGMA synchronous=OFF; PRAGMA journal_mode=OFF; BEGIN; CREATE TABLE prefs (key TEXT PRIMARY KEY NOT "
      "NULL, type INTEGER NOT NULL, value) WITHOUT ROWID; PRAGMA application_id=" +
      std::to_string(kApplicationId) + "; COMMIT;";
  std::string mode;
  ok = ok && Exec(db, build.c_str(), err) && Text(db, "PRAGMA journal_mode=WAL", mode, err);
  if (ok && mode != "wal") {
    err = "its journal mode is '" + mode + "', not 'wal'";
    ok = false;
  }
  if (ok) {
    sqlite3_file* file = nullptr;
    ok = sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file &&
         file->pMethods && (rc = file->pMethods->xSync(file, SQLITE_SYNC_NORMAL)) == SQLITE_OK;
    if (!ok) err = std::string("it could not be synced (") + sqlite3_errstr(rc ? rc : SQLITE_IOERR) + ")";
  } else if (err.empty()) {
    err = ErrorOf(db);
  }
  sqlite3_close(db);
  if (!ok) {
    removeTemp();
    return Aside::Failed;
  }
  Aside result = Aside::Placed;
  if (::link(temp.c_str(), path.c_str()) != 0)
    result = errno == EEXIST ? Aside::Taken : Aside::Unsupported;  // another program made it first
  removeTemp();
  return result;
}

}  // namespace

namespace {
// Process-wide, so a store made where a closed one was never repeats its stamps.
std::atomic<uint64_t> nextStamp{1};
}  // namespace

PrefStore::PrefStore() { Changed(); }
void PrefStore::Changed() { stamp_ = nextStamp.fetch_add(1, std::memory_order_relaxed); }
PrefStore::~PrefStore() = default;

std::unique_ptr<PrefStore> PrefStore::Open(const std::string& path, const PrefStoreOptions& options) {
  auto store = std::make_unique<PrefStore>();
  store->path_ = path;
  store->readOnly_ = options.readOnly;
  auto fail = [&store, &path](const std::string& reason) {
    store->db_.reset();
    store->values_.clear();
    store->Changed();
    store->failure_ = reason;
    Log::Error(
        Format("[PrefStore] Cannot use the preference store {0}: {1}. The game runs on defaults and "
               "the file is left as it is.",
               path, reason));
    return std::move(store);
  };
  const char* vfs = options.vfs.empty() ? nullptr : options.vfs.c_str();
  auto connect = [&](int flags, std::unique_ptr<Db>& db) {
    db = std::make_unique<Db>();
    int rc = sqlite3_open_v2(path.c_str(), &db->db, flags, vfs);
    if (db->db) {
      sqlite3_extended_result_codes(db->db, 1);
      sqlite3_busy_timeout(db->db, kOpenBusyTimeoutMs);
    }
    return rc == SQLITE_OK;
  };

  std::error_code ec;
  std::filesystem::path p(path);
  const bool exists = std::filesystem::exists(p, ec);
  std::unique_ptr<Db> db;
  bool fresh = !exists;
  if (exists) {
    // Read-only first: nothing is written before the file proves to be ours.
    if (!connect(SQLITE_OPEN_READONLY, db)) return fail(db->Error());
    Inspection look = Inspect(db->db);
    if (!look.problem.empty()) return fail(look.problem);
    fresh = look.fresh;
    if (!options.readOnly) db.reset();
  } else if (options.readOnly) {
    return fail("there is no such file");
  } else if (p.has_parent_path() && !std::filesystem::exists(p.parent_path(), ec)) {
    std::filesystem::create_directories(p.parent_path(), ec);
    if (ec) return fail("cannot create its folder (" + ec.message() + ")");
  }

  bool placed = false;  // a complete empty store was linked into place
  // SQLite's own names for a database in memory or in a temporary file are no path to link to.
  const bool fileName = !path.empty() && path != ":memory:";
  if (!exists && !options.readOnly && fileName) {
    std::string err;
    switch (MakeAside(path, vfs, err)) {
      case Aside::Placed:
        placed = true;
        fresh = false;  // it has its table (with nothing in it) and our mark
        break;
      case Aside::Taken:  // someone else's new file: inspected like any other
        if (!std::filesystem::exists(p, ec)) return fail("its name is taken by a link to nothing");
        return Open(path, options);
      case Aside::Failed:
        return fail(err);
      case Aside::Unsupported:
        break;  // a file system without links: made in place below
    }
  }

  if (!options.readOnly) {
    const int flags = SQLITE_OPEN_READWRITE | (exists || placed ? 0 : SQLITE_OPEN_CREATE);
    if (!connect(flags, db)) return fail(db->Error());
    std::string err, mode, sync;
    if (!Text(db->db, "PRAGMA journal_mode=WAL", mode, err)) return fail(err);
    if (mode != "wal") return fail("its journal mode is '" + mode + "', not 'wal'");
    const char* level = options.syncEveryWrite ? "FULL" : "NORMAL";
    const std::string want = options.syncEveryWrite ? "2" : "1";
    if (!Exec(db->db, (std::string("PRAGMA synchronous=") + level).c_str(), err)) return fail(err);
    if (!Text(db->db, "PRAGMA synchronous", sync, err)) return fail(err);
    if (sync != want)
      return fail("its synchronous setting reads back as " + sync + ", not " + level + " (" + want + ")");
    const std::string tune = "PRAGMA wal_autocheckpoint=" + std::to_string(kAutoCheckpointPages) +
                             "; PRAGMA journal_size_limit=1048576;";
    if (!Exec(db->db, tune.c_str(), err)) return fail(err);
    if (fresh) {
      const std::string create =
          "BEGIN; CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
          "value) WITHOUT ROWID; PRAGMA application_id=" +
          std::to_string(kApplicationId) + "; COMMIT;";
      if (!Exec(db->db, create.c_str(), err)) return fail(err);
    }
  }

  if (!fresh) {  // a fresh file has no table to read yet
    sqlite3_stmt* all = nullptr;
    if (sqlite3_prepare_v2(db->db, "SELECT key, type, value FROM prefs", -1, &all, nullptr) != SQLITE_OK)
      return fail(db->Error());
    Stmt allGuard{all};
    int rc;
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
      const char* k = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
      if (!k) continue;
      switch (sqlite3_column_int(all, 1)) {
        case kInt: {
          const sqlite3_int64 v = sqlite3_column_int64(all, 2);
          if (v < INT_MIN || v > INT_MAX) {
            Log::Warning(
                Format("[PrefStore] {0}: the value of '{1}' ({2}) does not fit an int and is ignored", path,
                       k, std::to_string(v)));
            break;
          }
          store->values_[k] = static_cast<int>(v);
          break;
        }
        case kFloat:
          store->values_[k] = static_cast<float>(sqlite3_column_double(all, 2));
          break;
        case kString: {
          const unsigned char* t = sqlite3_column_text(all, 2);
          store->values_[k] = std::string(t ? reinterpret_cast<const char*>(t) : "",
                                          static_cast<size_t>(sqlite3_column_bytes(all, 2)));
          break;
        }
        default:
          Log::Warning(
              Format("[PrefStore] {0}: the value of '{1}' has an unknown type and is ignored", path, k));
      }
    }
    if (rc != SQLITE_DONE) return fail(db->Error());
  }

  if (!options.readOnly) {
    if (!db->Prepare("INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                     "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                     db->upsert) ||
        !db->Prepare("DELETE FROM prefs WHERE key = ?1", db->remove) ||
        !db->Prepare("DELETE FROM prefs", db->removeAll) || !db->Prepare("BEGIN IMMEDIATE", db->begin) ||
        !db->Prepare("COMMIT", db->commit) || !db->Prepare("ROLLBACK", db->rollback))
      return fail(db->Error());
  }
  // From here on the frame loop writes: never wait long for another program.
  sqlite3_busy_timeout(db->db, std::max(0, options.busyTimeoutMs));
  store->db_ = std::move(db);
  store->Changed();
  return store;
}

bool PrefStore::IsPersistent() const { return db_ != nullptr; }

const PrefStore::Value* PrefStore::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

bool PrefStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

int PrefStore::GetInt(std::string_view key, int fallback) const {
  const Value* v = Find(key);
  const int* i = v ? std::get_if<int>(v) : nullptr;
  return i ? *i : fallback;
}

float PrefStore::GetFloat(std::string_view key, float fallback) const {
  const Value* v = Find(key);
  const float* f = v ? std::get_if<float>(v) : nullptr;
  return f ? *f : fallback;
}

std::string PrefStore::GetString(std::string_view key, std::string_view fallback) const {
  const Value* v = Find(key);
  const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : std::string(fallback);
}

bool PrefStore::SetInt(std::string_view key, int value) { return Set(key, value); }

bool PrefStore::SetFloat(std::string_view key, float value) {
  // SQLite would keep a NaN as NULL, which reads back as 0.
  if (std::isnan(value)) {
    Log::Error(Format("[PrefStore] {0}: '{1}' cannot be set to NaN; the value is left as it was",
                      path_.empty() ? std::string("(memory)") : path_, key));
    return false;
  }
  return Set(key, value);
}

bool PrefStore::SetString(std::string_view key, std::string_view value) {
  return Set(key, std::string(value));
}

bool PrefStore::Set(std::string_view key, Value value) {
  auto it = values_.find(key);
  // An unchanged value is only skipped when the file has it: a write that
  // failed before is tried again. Other unsaved changes are tried either way.
  if (it != values_.end() && it->second == value && !dirty_.contains(key)) {
    if (db_ && !readOnly_ && batchDepth_ == 0) Commit();
    return true;
  }
  if (it == values_.end())
    values_.emplace(std::string(key), value);
  else
    it->second = value;
  Changed();
  return Write(key, std::move(value));
}

bool PrefStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end() && !dirty_.contains(key)) return true;
  if (it != values_.end()) values_.erase(it);
  Changed();
  return Write(key, std::nullopt);
}

bool PrefStore::DeleteAll() {
  values_.clear();
  Changed();
  if (!db_) return true;
  if (readOnly_) {
    Refuse("delete");
    return false;
  }
  dirty_.clear();
  clearAll_ = true;
  return batchDepth_ > 0 || Commit();
}

bool PrefStore::Write(std::string_view key, std::optional<Value> value) {
  if (!db_) return true;
  if (readOnly_) {
    Refuse("write");
    return false;
  }
  auto d = dirty_.find(key);
  if (d == dirty_.end())
    dirty_.emplace(std::string(key), std::move(value));
  else
    d->second = std::move(value);
  return batchDepth_ > 0 || Commit();
}

bool PrefStore::Batch(const std::function<void()>& writes) {
  ++batchDepth_;
  writes();
  --batchDepth_;
  if (!db_) return true;
  if (readOnly_) return false;  // each write inside was refused
  return batchDepth_ > 0 || Commit();
}

bool PrefStore::Commit() {
  if (dirty_.empty() && !clearAll_) return true;
  Db& db = *db_;
  int rc = db.Step(db.begin.s);
  if (rc != SQLITE_DONE) return CommitFailed(rc);
  if (clearAll_ && (rc = db.Step(db.removeAll.s)) != SQLITE_DONE) return CommitFailed(rc);
  for (auto& [key, value] : dirty_) {
    sqlite3_stmt* s = value ? db.upsert.s : db.remove.s;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (value) {
      sqlite3_bind_int(s, 2, static_cast<int>(value->index()));
      if (auto* i = std::get_if<int>(&*value))
        sqlite3_bind_int64(s, 3, *i);
      else if (auto* f = std::get_if<float>(&*value))
        sqlite3_bind_double(s, 3, *f);
      else {
        const std::string& t = std::get<std::string>(*value);
        sqlite3_bind_text(s, 3, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
      }
    }
    if ((rc = db.Step(s)) != SQLITE_DONE) return CommitFailed(rc);
  }
  if ((rc = db.Step(db.commit.s)) != SQLITE_DONE) return CommitFailed(rc);
  dirty_.clear();
  clearAll_ = false;
  writeError_.clear();
  writeBusy_ = false;
  if (failureLogged_) {
    failureLogged_ = false;
    Log::Message(Format("[PrefStore] {0}: the values kept in memory are saved again", path_));
  }
  return true;
}

bool PrefStore::CommitFailed(int rc) {
  writeError_ = db_->Error();
  writeBusy_ = IsBusy(rc);
  // A failed statement may or may not have ended the transaction.
  if (!sqlite3_get_autocommit(db_->db)) db_->Step(db_->rollback.s);
  if (!failureLogged_) {
    failureLogged_ = true;
    Log::Error(writeBusy_ ? Format("[PrefStore] {0}: the store is in use by another program; the values are "
                                   "kept in memory and saved when it is free",
                                   path_)
                          : Format("[PrefStore] {0}: the values could not be saved: {1}; they are kept in "
                                   "memory and saved again at the next write",
                                   path_, writeError_));
  }
  return false;
}

void PrefStore::Refuse(const std::string& what) {
  writeError_ = "the store is open read-only";
  writeBusy_ = false;
  Log::Error(Format("[PrefStore] {0}: {1} refused: the store is open read-only", path_, what));
}

bool PrefStore::Flush() {
  if (!db_ || readOnly_) return true;
  if (!Commit()) return false;
  int logFrames = 0, done = 0;
  int rc = sqlite3_wal_checkpoint_v2(db_->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &done);
  if (rc == SQLITE_OK && done == logFrames) return true;
  // A reader (the prefs tool) or a full disk can hold the checkpoint back;
  // a synced log keeps the values just as well. A failed sync is not retried
  // here: after one, what the file holds is unknown.
  const bool syncFailed = rc == SQLITE_IOERR_FSYNC || rc == SQLITE_IOERR_DIR_FSYNC;
  if (!syncFailed && db_->SyncLog()) return true;
  Log::Error(Format("[PrefStore] {0}: the values could not be made durable: {1}", path_,
                    rc != SQLITE_OK ? db_->Error() : std::string("the log could not be synced")));
  return false;
}

std::vector<std::pair<std::string, PrefStore::Value>> PrefStore::All() const {
  std::vector<std::pair<std::string, Value>> out(values_.begin(), values_.end());
  std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.first < b.first; });
  return out;
}

}  // namespace engine
