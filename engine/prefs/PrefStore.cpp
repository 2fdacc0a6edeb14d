#include "engine/prefs/PrefStore.h"

#include <sqlite3.h>

#include <algorithm>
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

enum Kind { kInt = 0, kFloat = 1, kString = 2 };

struct Stmt {
  sqlite3_stmt* s = nullptr;
  Stmt() = default;
  explicit Stmt(sqlite3_stmt* p) : s(p) {}
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  ~Stmt() { sqlite3_finalize(s); }
};

}  // namespace

struct PrefStore::Db {
  sqlite3* db = nullptr;
  Stmt upsert, remove, removeAll;
  ~Db() {
    // Statements go before the connection, so closing it checkpoints and removes the log.
    for (Stmt* st : {&upsert, &remove, &removeAll}) {
      sqlite3_finalize(st->s);
      st->s = nullptr;
    }
    if (db) sqlite3_close(db);
  }
  std::string Error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

  bool Exec(const char* sql, std::string& err) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
      err = msg ? msg : Error();
      sqlite3_free(msg);
      return false;
    }
    return true;
  }
  /// The first column of the first row of a statement, as text.
  bool Text(const char* sql, std::string& out, std::string& err) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
      err = Error();
      return false;
    }
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(s, 0);
      out = t ? reinterpret_cast<const char*>(t) : "";
    } else if (rc != SQLITE_DONE) {
      err = Error();
      sqlite3_finalize(s);
      return false;
    }
    sqlite3_finalize(s);
    return true;
  }
};

PrefStore::PrefStore() = default;
PrefStore::~PrefStore() = default;

std::unique_ptr<PrefStore> PrefStore::Open(const std::string& path) {
  auto store = std::make_unique<PrefStore>();
  store->path_ = path;
  auto fail = [&store, &path](const std::string& reason) {
    store->db_.reset();
    store->values_.clear();
    store->failure_ = reason;
    Log::Error(
        Format("[PrefStore] Cannot use the preference store {0}: {1}. The game runs on defaults and "
               "the file is left as it is.",
               path, reason));
    return std::move(store);
  };

  std::error_code ec;
  std::filesystem::path p(path);
  if (p.has_parent_path() && !std::filesystem::exists(p.parent_path(), ec))
    std::filesystem::create_directories(p.parent_path(), ec);
  if (ec) return fail("cannot create its folder (" + ec.message() + ")");

  auto db = std::make_unique<Db>();
  int rc = sqlite3_open_v2(path.c_str(), &db->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return fail(db->Error());
  sqlite3_extended_result_codes(db->db, 1);
  sqlite3_busy_timeout(db->db, 2000);

  // Inspect before anything writes: a damaged or foreign file stays untouched.
  std::string err, check;
  if (!db->Text("PRAGMA integrity_check", check, err)) return fail(err);
  if (check != "ok") return fail("the integrity check failed (" + check + ")");
  std::string appId, tables;
  if (!db->Text("PRAGMA application_id", appId, err)) return fail(err);
  if (!db->Text("SELECT count(*) FROM sqlite_master", tables, err)) return fail(err);
  const bool fresh = tables == "0";
  if (!fresh && appId != std::to_string(kApplicationId)) return fail("it is not a preference store");

  std::string mode, sync;
  if (!db->Text("PRAGMA journal_mode=WAL", mode, err)) return fail(err);
  if (mode != "wal") return fail("its journal mode is '" + mode + "', not 'wal'");
  if (!db->Exec("PRAGMA synchronous=NORMAL", err)) return fail(err);
  if (!db->Text("PRAGMA synchronous", sync, err)) return fail(err);
  if (sync != "1") return fail("its synchronous setting reads back as " + sync + ", not NORMAL (1)");
  const std::string tune = "PRAGMA wal_autocheckpoint=" + std::to_string(kAutoCheckpointPages) +
                           "; PRAGMA journal_size_limit=1048576;";
  if (!db->Exec(tune.c_str(), err)) return fail(err);
  if (fresh) {
    const std::string create =
        "BEGIN; CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
        "value) "
        "WITHOUT ROWID; PRAGMA application_id=" +
        std::to_string(kApplicationId) + "; COMMIT;";
    if (!db->Exec(create.c_str(), err)) return fail(err);
  }

  sqlite3_stmt* all = nullptr;
  if (sqlite3_prepare_v2(db->db, "SELECT key, type, value FROM prefs", -1, &all, nullptr) != SQLITE_OK)
    return fail(db->Error());
  Stmt allGuard{all};
  while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
    const char* k = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
    if (!k) continue;
    switch (sqlite3_column_int(all, 1)) {
      case kInt:
        store->values_[k] = static_cast<int>(sqlite3_column_int64(all, 2));
        break;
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

  const char* upsert =
      "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
      "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
  if (sqlite3_prepare_v3(db->db, upsert, -1, SQLITE_PREPARE_PERSISTENT, &db->upsert.s, nullptr) !=
          SQLITE_OK ||
      sqlite3_prepare_v3(db->db, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                         &db->remove.s, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v3(db->db, "DELETE FROM prefs", -1, SQLITE_PREPARE_PERSISTENT, &db->removeAll.s,
                         nullptr) != SQLITE_OK)
    return fail(db->Error());
  store->db_ = std::move(db);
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

void PrefStore::SetInt(std::string_view key, int value) { Set(key, value); }
void PrefStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void PrefStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

void PrefStore::Set(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return;  // nothing to write
  if (it == values_.end())
    it = values_.emplace(std::string(key), value).first;
  else
    it->second = value;
  if (!db_) return;

  sqlite3_stmt* s = db_->upsert.s;
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(s, 2, static_cast<int>(value.index()));
  if (auto* i = std::get_if<int>(&value))
    sqlite3_bind_int64(s, 3, *i);
  else if (auto* f = std::get_if<float>(&value))
    sqlite3_bind_double(s, 3, *f);
  else {
    const std::string& t = std::get<std::string>(value);
    sqlite3_bind_text(s, 3, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
  }
  int rc = sqlite3_step(s);
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  if (rc != SQLITE_DONE) WriteFailed("write", db_->Error());
}

void PrefStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  if (!db_) return;
  sqlite3_stmt* s = db_->remove.s;
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  int rc = sqlite3_step(s);
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  if (rc != SQLITE_DONE) WriteFailed("delete", db_->Error());
}

void PrefStore::DeleteAll() {
  values_.clear();
  if (!db_) return;
  int rc = sqlite3_step(db_->removeAll.s);
  sqlite3_reset(db_->removeAll.s);
  if (rc != SQLITE_DONE) WriteFailed("delete", db_->Error());
}

bool PrefStore::Flush() {
  if (!db_) return true;
  int logFrames = 0, done = 0;
  int rc = sqlite3_wal_checkpoint_v2(db_->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &done);
  if (rc != SQLITE_OK) {
    // Another connection (the prefs tool) may hold a reader; a full checkpoint still syncs what it can.
    rc = sqlite3_wal_checkpoint_v2(db_->db, nullptr, SQLITE_CHECKPOINT_FULL, &logFrames, &done);
  }
  if (rc != SQLITE_OK || done != logFrames) {
    Log::Error(Format("[PrefStore] {0}: the values could not be made durable: {1}", path_,
                      rc != SQLITE_OK ? db_->Error() : std::string("a reader holds the log")));
    return false;
  }
  return true;
}

void PrefStore::WriteFailed(const char* what, const std::string& reason) {
  // One line per launch: a full disk would otherwise log on every frame.
  if (writeErrorLogged_) return;
  writeErrorLogged_ = true;
  Log::Error(Format("[PrefStore] {0}: {1} failed: {2}; the value is kept for this launch only", path_, what,
                    reason));
}

std::vector<std::pair<std::string, PrefStore::Value>> PrefStore::All() const {
  std::vector<std::pair<std::string, Value>> out(values_.begin(), values_.end());
  std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.first < b.first; });
  return out;
}

}  // namespace engine
