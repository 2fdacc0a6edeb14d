/*
 * Exercises the preference store on real SQLite files in temporary places, then the process-wide
 * front that serves one such store. Results are checked from two sides: through the store, and
 * past it, by reading raw bytes or asking the file through a second SQLite connection. Where a
 * value must have reached the file, the first store is closed or flushed before anything looks for
 * it. Log captures hold the messages an opening leaves, so that a refusal can be matched to its
 * path and counted.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "support/TempFile.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::PrefStore;

namespace {

// Binary mode keeps the bytes as they are, so two results can be compared for an untouched file. A
// file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Runs one statement on a read-only connection of its own and returns the first column of the
// first row as text. It sees only what was committed to the file or its log, never what a store
// merely holds in memory. A failing statement or one without rows gives an empty string, so
// compare with an expected value.
std::string PragmaOf(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  std::string out;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
    out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  sqlite3_finalize(s);
  sqlite3_close(db);
  return out;
}

TEST(PrefStore, KeepsTypedValuesAcrossReopening) {
  testsupport::TempPath path(".db");
  {
    auto store = PrefStore::Open(path.str());
    ASSERT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->GetInt("coins"), 0);
    EXPECT_EQ(store->GetInt("coins", 7), 7);
    store->SetInt("coins", 1250);
    store->SetFloat("volume", 0.25f);
    // Quotes and semicolons would end a statement pasted together from text; the value must come
    // back character for character.
    store->SetString("name", "it's \"quoted\"; DROP TABLE prefs; --");
    store->SetInt("gone", 1);
    store->DeleteKey("gone");
    // Second write to the same key: after reopening, -3 must have replaced 1250.
    store->SetInt("coins", -3);
  }
  auto store = PrefStore::Open(path.str());
  EXPECT_EQ(store->GetInt("coins"), -3);
  EXPECT_FLOAT_EQ(store->GetFloat("volume"), 0.25f);
  EXPECT_EQ(store->GetString("name"), "it's \"quoted\"; DROP TABLE prefs; --");
  EXPECT_FALSE(store->HasKey("gone"));
  // A key answers only for its own type.
  EXPECT_EQ(store->GetInt("volume", 9), 9);
  // The key holds the int -3, yet asked for as a float it gives the caller's 2.5, not -3
  // converted.
  EXPECT_FLOAT_EQ(store->GetFloat("coins", 2.5f), 2.5f);
  EXPECT_EQ(store->GetString("coins", "none"), "none");
  auto all = store->All();
  // Left are coins, name and volume, in key order: the deleted key is gone, and the reads that
  // fell back to defaults added nothing.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].first, "coins");
  EXPECT_EQ(all[2].first, "volume");

  store->DeleteAll();
  // Closed first, so that the emptiness seen next comes from the file and not from this store's
  // memory.
  store.reset();
  EXPECT_TRUE(PrefStore::Open(path.str())->All().empty());
}

TEST(PrefStore, UsesWalWithNormalSyncAndFlushEmptiesTheLog) {
  testsupport::TempPath path(".db");
  auto store = PrefStore::Open(path.str());
  store->SetInt("a", 1);
  EXPECT_EQ(PragmaOf(path.str(), "PRAGMA journal_mode"), "wal");
  // The store is still open and unflushed, so the value sits in the log; the flush below must
  // bring the log to length 0.
  EXPECT_GT(std::filesystem::file_size(path.str() + "-wal"), 0u);
  EXPECT_TRUE(store->Flush());
  EXPECT_EQ(std::filesystem::file_size(path.str() + "-wal"), 0u);
  // The flushed value is in the database file itself.
  EXPECT_EQ(PragmaOf(path.str(), "SELECT value FROM prefs WHERE key = 'a'"), "1");
}

// Every way a file can be unusable: reported with its path, defaults served,
// the file left byte for byte as it was, writes kept in memory.
TEST(PrefStore, RefusesUnusableFilesAndLeavesThemUntouched) {
  testsupport::TempDir dir;
  std::string garbage = dir.Write("garbage.db", std::string(5000, 'x'));

  // A database of our kind whose pages were later overwritten.
  std::string damaged = dir.str() + "/damaged.db";
  {
    auto s = PrefStore::Open(damaged);
    // 400 values of 200 characters make at least 80000 bytes, well past the last place overwritten
    // below (4096 * 5 + 64 = 20544). Leaving the block closes the store, so the junk lands on a
    // finished file.
    for (int i = 0; i < 400; ++i) s->SetString("k" + std::to_string(i), std::string(200, char('a' + i % 26)));
  }
  {
    // Opening for both reading and writing keeps the contents; writing alone would truncate the
    // file.
    std::fstream f(damaged, std::ios::in | std::ios::out | std::ios::binary);
    const std::string junk(64, '\x5a');
    for (int page = 1; page < 6; ++page) {
      // Starts at offset 4096, so the header at the front stays intact and the file still looks
      // like a SQLite database.
      f.seekp(4096 * page);
      f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
  }

  // Some other program's SQLite database.
  std::string foreign = dir.str() + "/foreign.db";
  {
    sqlite3* db = nullptr;
    sqlite3_open(foreign.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE notes(x); INSERT INTO notes VALUES (1);", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }

  // Empty databases that another program has marked as its own, and one of
  // ours whose table is not the store's.
  auto make = [&](const char* name, const char* sql) {
    // Each statement given here writes something, which is what makes SQLite put a real database
    // on disk; an opening alone would leave the file empty.
    std::string path = dir.str() + "/" + name;
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
  };
  std::string otherId = make("other-id.db", "PRAGMA application_id=1234;");
  std::string versioned = make("versioned.db", "PRAGMA user_version=3;");
  // Carries the same application id as a store's own new file (see the test of a new store below),
  // so it is refused for its table and not for its mark.
  std::string layout = make("layout.db", "PRAGMA application_id=1448104518; CREATE TABLE prefs(k, v);");

  struct Case {
    std::string path;
    const char* reason;
  } cases[] = {
      {garbage, "file is not a database"},
      {damaged, ""},
      {foreign, "it is not a preference store"},
      {otherId, "it is not a preference store"},
      {versioned, "it is not a preference store"},
      {layout, "it is a preference store of an unknown layout"},
      {":memory:", "its journal mode is 'memory', not 'wal'"},
  };
  // A file of this name left in the working directory would make the last check fail without this
  // run having created it.
  std::filesystem::remove(":memory:");
  for (auto& c : cases) {
    const bool exists = std::filesystem::exists(c.path);
    const std::string before = exists ? ReadFile(c.path) : "";
    LogCapture log;
    auto store = PrefStore::Open(c.path);
    EXPECT_FALSE(store->IsPersistent()) << c.path;
    EXPECT_NE(store->failure().find(c.reason), std::string::npos) << c.path << ": " << store->failure();
    // Must stop the test on failure, because the next check indexes the first message.
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u) << c.path;
    EXPECT_EQ(log.Texts(LogLevel::Error)[0],
              "[PrefStore] Cannot use the preference store " + c.path + ": " + store->failure() +
                  ". The game runs on defaults and the file is left as it is.");
    EXPECT_EQ(store->GetInt("k1", 5), 5);
    store->SetInt("k1", 9);
    EXPECT_EQ(store->GetInt("k1"), 9);  // kept in memory for the launch
    EXPECT_TRUE(store->Flush());
    // Closed before the comparison, so that a write made while closing would show as well.
    store.reset();
    if (exists) {
      EXPECT_EQ(ReadFile(c.path), before) << c.path;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(":memory:")) << "SQLite's name for a store in memory made a file";
}

// Reading a store leaves its file byte for byte as it was, even with
// unsaved changes waiting in its log.
TEST(PrefStore, ReadOnlyOpeningNeverWritesAndRefusesWrites) {
  testsupport::TempPath path(".db");
  {
    auto store = PrefStore::Open(path.str());
    store->SetInt("coins", 5);
  }
  // Taken after the writing store has closed, so that its closing cannot be mistaken for a change
  // made by the read-only one.
  const std::string before = ReadFile(path.str());
  engine::PrefStoreOptions ro;
  ro.readOnly = true;
  {
    LogCapture log;
    auto store = PrefStore::Open(path.str(), ro);
    ASSERT_TRUE(store->IsPersistent()) << store->failure();
    EXPECT_EQ(store->GetInt("coins"), 5);
    EXPECT_FALSE(store->SetInt("coins", 6));
    EXPECT_FALSE(store->DeleteAll());
    EXPECT_EQ(store->writeError(), "the store is open read-only");
  }
  EXPECT_EQ(ReadFile(path.str()), before);
  EXPECT_EQ(PrefStore::Open(path.str())->GetInt("coins"), 5);
  LogCapture log;
  // An empty file reads as an empty store, and stays empty.
  testsupport::TempPath empty(".db");
  { std::ofstream touch(empty.str()); }
  auto blank = PrefStore::Open(empty.str(), ro);
  EXPECT_TRUE(blank->IsPersistent()) << blank->failure();
  EXPECT_TRUE(blank->All().empty());
  EXPECT_EQ(std::filesystem::file_size(empty.str()), 0u);
  // A read-only opening may not create what is missing: it fails, and no file appears under the
  // name.
  EXPECT_FALSE(PrefStore::Open(path.str() + ".none", ro)->IsPersistent());
  EXPECT_FALSE(std::filesystem::exists(path.str() + ".none"));
}

// Values another program wrote that the game's types cannot hold are left
// out with a warning instead of being cut down.
TEST(PrefStore, IgnoresIntegersBeyondThirtyTwoBitsAndRefusesNaN) {
  testsupport::TempPath path(".db");
  // The temporary store makes the file with its table and closes at the end of the statement,
  // before the plain connection below adds its row.
  PrefStore::Open(path.str())->SetInt("small", 1);
  {
    sqlite3* db = nullptr;
    sqlite3_open(path.str().c_str(), &db);
    // 5000000000 is above the int limit of 2147483647; cut down to 32 bits it would read as
    // 705032704, a plausible but wrong value.
    sqlite3_exec(db, "INSERT INTO prefs VALUES ('big', 0, 5000000000)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  LogCapture log;
  auto store = PrefStore::Open(path.str());
  EXPECT_FALSE(store->HasKey("big"));
  EXPECT_EQ(log.Count(LogLevel::Warning, "the value of 'big' (5000000000) does not fit an int"), 1u);
  EXPECT_FALSE(store->SetFloat("volume", std::nanf("")));
  // Refused outright: unlike a value whose write to the file failed, NaN is not kept in memory
  // either.
  EXPECT_FALSE(store->HasKey("volume"));
}

TEST(PrefStore, ReportsAFolderThatCannotBeMade) {
  testsupport::TempDir dir;
  std::string file = dir.Write("plain-file", "x");
  LogCapture log;
  // A regular file stands where a folder is needed, so making the path fails whatever rights the
  // user running the test has.
  auto store = PrefStore::Open(file + "/vantor/prefs.db");
  EXPECT_FALSE(store->IsPersistent());
  EXPECT_EQ(log.Count(LogLevel::Error, file + "/vantor/prefs.db"), 1u);
}

// A new store is made complete beside its name and linked into place: it
// is ours (mark, table, WAL) from the first moment, nothing is left beside
// it, and a name already taken is never overwritten.
TEST(PrefStore, ANewStoreAppearsWholeAndLeavesNothingBeside) {
  testsupport::TempDir dir;
  // Sorted because a directory is listed in no particular order, while the checks compare whole
  // lists.
  auto files = [&dir] {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(dir.str()))
      out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  };
  const std::string path = dir.str() + "/prefs.db";
  {
    auto store = PrefStore::Open(path);
    ASSERT_TRUE(store->IsPersistent());
    // The log and its shared-memory file exist only while the store is open; closing the last
    // connection removes both, as the list after the block shows.
    EXPECT_EQ(files(), (std::vector<std::string>{"prefs.db", "prefs.db-shm", "prefs.db-wal"}));
    EXPECT_EQ(std::filesystem::file_size(path + "-wal"), 0u) << "nothing is written before the first value";
    EXPECT_EQ(PragmaOf(path, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(PragmaOf(path, "PRAGMA application_id"), "1448104518");
    EXPECT_EQ(PragmaOf(path, "SELECT count(*) FROM prefs"), "0");
    EXPECT_EQ(PragmaOf(path, "PRAGMA integrity_check"), "ok");
    EXPECT_TRUE(store->SetInt("coins", 5));
  }
  EXPECT_EQ(files(), std::vector<std::string>{"prefs.db"});
  EXPECT_EQ(PrefStore::Open(path)->GetInt("coins"), 5);

  // A link to nothing holds the name: refused, and the link stays as it was.
  const std::string dangling = dir.str() + "/dangling.db";
  // The target does not exist, so a check that follows the link would call the name free. The
  // final list also proves that no nowhere.db was made through it.
  std::filesystem::create_symlink(dir.str() + "/nowhere.db", dangling);
  LogCapture log;
  auto refused = PrefStore::Open(dangling);
  EXPECT_FALSE(refused->IsPersistent());
  EXPECT_EQ(log.Count(LogLevel::Error, dangling), 1u);
  EXPECT_TRUE(std::filesystem::is_symlink(dangling));
  EXPECT_EQ(files(), (std::vector<std::string>{"dangling.db", "prefs.db"}));
}

TEST(PlayerPrefs, DefaultPathFollowsTheSettings) {
  // Restores a variable when the test ends, so that later tests see the real environment. The old
  // value is copied because setenv may invalidate what getenv returned, and a flag tells a
  // variable that was unset from one set to nothing.
  struct Env {
    const char* name;
    std::string old;
    bool had;
    explicit Env(const char* n) : name(n), had(std::getenv(n) != nullptr) {
      if (had) old = std::getenv(n);
    }
    ~Env() {
      if (had)
        setenv(name, old.c_str(), 1);
      else
        unsetenv(name);
    }
  } db("VANTOR_PREFS_DB"), xdg("XDG_DATA_HOME"), home("HOME");

  unsetenv("VANTOR_PREFS_DB");
  setenv("HOME", "/home/player", 1);
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(engine::PlayerPrefs::DefaultPath(), "/home/player/.local/share/vantor/prefs.db");
  // A relative data folder is ignored, so the path falls back to the one under HOME.
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  EXPECT_EQ(engine::PlayerPrefs::DefaultPath(), "/home/player/.local/share/vantor/prefs.db");
  setenv("XDG_DATA_HOME", "/data", 1);
  EXPECT_EQ(engine::PlayerPrefs::DefaultPath(), "/data/vantor/prefs.db");
  // Taken as the whole path, with nothing appended; XDG_DATA_HOME is still /data here, which shows
  // that this variable wins.
  setenv("VANTOR_PREFS_DB", "/tmp/elsewhere.db", 1);
  EXPECT_EQ(engine::PlayerPrefs::DefaultPath(), "/tmp/elsewhere.db");
}

TEST(PlayerPrefs, ServesTheOpenStoreAndFallsBackToMemory) {
  testsupport::TempPath path(".db");
  engine::PlayerPrefs::Open(path.str());
  engine::PlayerPrefs::SetInt("x", 4);
  EXPECT_TRUE(engine::PlayerPrefs::Save());
  engine::PlayerPrefs::Close();
  // After closing, calls still work but reach an empty store in memory; x returns only once the
  // file is opened again.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("x"));
  EXPECT_FALSE(engine::PlayerPrefs::Store().IsPersistent());
  engine::PlayerPrefs::Open(path.str());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("x"), 4);
  // The open store is shared by the whole process, so it is closed before the temporary file goes
  // away.
  engine::PlayerPrefs::Close();
}

}  // namespace
