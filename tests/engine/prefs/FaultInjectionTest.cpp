// The store's promises under a file layer that fails writes, syncs and opens
// and loses power: a write reports whether the file holds it, a failed one
// is written again later, a flushed value survives a power loss, and the
// file always passes the integrity check.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "support/FaultyVfs.h"
#include "support/TempFile.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::PrefStore;
using engine::PrefStoreOptions;
using testsupport::FaultyVfs;

namespace {

using Model = std::map<std::string, std::string>;

std::unique_ptr<PrefStore> OpenFaulty(const std::string& path) {
  PrefStoreOptions o;
  o.vfs = FaultyVfs::kName;
  FaultyVfs::Get();  // registered before the store names it
  return PrefStore::Open(path, o);
}

// The file as a fresh process sees it, through the system's own layer.
Model OnDisk(const std::string& path, std::string* integrity = nullptr) {
  sqlite3* db = nullptr;
  Model out;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &s, nullptr) == SQLITE_OK)
      while (sqlite3_step(s) == SQLITE_ROW)
        out[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] =
            reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    sqlite3_finalize(s);
    s = nullptr;
    if (integrity && sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
      *integrity = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return out;
}

Model InMemory(const PrefStore& store) {
  Model out;
  for (auto& [k, v] : store.All()) out[k] = std::to_string(std::get<int>(v));
  return out;
}

// A few single writes, a record's batch, a flush, more writes and a final
// flush. After each step that reports success the file must hold exactly
// what memory holds; after a failure it keeps what the last success left.
struct Step {
  const char* what;
  std::function<bool(PrefStore&)> run;
  bool flush = false;
};
std::vector<Step> Workload() {
  auto batch = [](int base) {
    return [base](PrefStore& s) {
      return s.Batch([&] {
        for (int k = 0; k < 4; ++k) s.SetInt("rec" + std::to_string(k), base + k);
      });
    };
  };
  return {
      {"set a", [](PrefStore& s) { return s.SetInt("a", 1); }},
      {"set b", [](PrefStore& s) { return s.SetInt("b", 2); }},
      {"batch", batch(10)},
      {"flush", [](PrefStore& s) { return s.Flush(); }, true},
      {"set a again", [](PrefStore& s) { return s.SetInt("a", 3); }},
      {"delete b", [](PrefStore& s) { return s.DeleteKey("b"); }},
      {"second batch", batch(20)},
      {"same a", [](PrefStore& s) { return s.SetInt("a", 3); }},
      {"last flush", [](PrefStore& s) { return s.Flush(); }, true},
  };
}

struct Fault {
  const char* what;
  FaultyVfs::Op op;
  int code;
};
const Fault kFaults[] = {
    {"write I/O error", FaultyVfs::Op::Write, SQLITE_IOERR_WRITE},
    {"disk full", FaultyVfs::Op::Write, SQLITE_FULL},
    {"sync failure", FaultyVfs::Op::Sync, SQLITE_IOERR_FSYNC},
    {"open failure", FaultyVfs::Op::Open, SQLITE_CANTOPEN},
};

// Every fault kind at every place the workload reaches: each failure is
// reported, nothing acknowledged is lost, the failed change is written by a
// later step, and the file stays sound.
TEST(PrefStoreFaults, EveryInjectedFailureIsReportedAndWrittenAgainLater) {
  FaultyVfs& vfs = FaultyVfs::Get();
  for (const Fault& f : kFaults) {
    for (int n = 1;; ++n) {
      SCOPED_TRACE(std::string(f.what) + " at operation " + std::to_string(n));
      testsupport::TempPath path(".db");
      vfs.Reset();
      vfs.FailAt(f.op, n, f.code);
      LogCapture log;
      auto store = OpenFaulty(path.str());
      if (!store->IsPersistent()) {
        // The fault hit the opening: reported, and the game runs on in memory.
        EXPECT_EQ(vfs.Injected(), 1);
        EXPECT_FALSE(store->failure().empty());
        // A store that could not be made leaves no file of its own behind.
        const auto folder = std::filesystem::path(path.str()).parent_path();
        for (auto& e : std::filesystem::directory_iterator(folder))
          EXPECT_EQ(e.path().string().rfind(path.str() + ".new-", 0), std::string::npos) << e.path();
        continue;
      }
      Model acked;  // what the file held after the last step that said yes
      int failures = 0;
      bool lastOk = true;
      for (const Step& step : Workload()) {
        lastOk = step.run(*store);
        if (lastOk) {
          acked = InMemory(*store);
          EXPECT_EQ(store->UnsavedCount(), 0u) << step.what;
        } else {
          ++failures;
          if (!step.flush) {
            EXPECT_GT(store->UnsavedCount(), 0u) << step.what;
          }
        }
        EXPECT_EQ(OnDisk(path.str()), acked) << step.what;
      }
      const bool hit = vfs.Injected() > 0;
      // A failed write while a flush folds the log into the file loses
      // nothing (the log is synced first): that flush may rightly succeed.
      EXPECT_LE(failures, hit ? 1 : 0);
      // A single fault is not repeated: unless it hit the last flush itself,
      // that flush writes and syncs everything.
      EXPECT_TRUE(lastOk || failures == 1) << "the last flush failed without a fault";
      EXPECT_EQ(log.Count(LogLevel::Error, path.str()), static_cast<size_t>(failures));
      store.reset();
      std::string integrity;
      EXPECT_EQ(OnDisk(path.str(), &integrity), acked);
      EXPECT_EQ(integrity, "ok");
      if (!hit) break;  // the workload ran past every place this kind can fail
    }
  }
}

TEST(PrefStoreFaults, AValueKeptOnlyInMemoryIsWrittenWhenSetAgain) {
  FaultyVfs& vfs = FaultyVfs::Get();
  vfs.Reset();
  testsupport::TempPath path(".db");
  auto store = OpenFaulty(path.str());
  vfs.FailAt(FaultyVfs::Op::Write, 1, SQLITE_FULL);
  EXPECT_FALSE(store->SetInt("coins", 50));
  EXPECT_EQ(store->GetInt("coins"), 50);  // the game plays on with it
  EXPECT_EQ(store->writeError(), "database or disk is full");
  EXPECT_TRUE(store->SetInt("coins", 50));  // the same value, but not in the file: written now
  EXPECT_EQ(OnDisk(path.str())["coins"], "50");
}

// A flushed value survives losing power right after; what was written after
// the flush may or may not, but the file opens sound either way.
TEST(PrefStoreFaults, FlushedValuesSurviveAPowerLoss) {
  FaultyVfs& vfs = FaultyVfs::Get();
  for (int later = 0; later <= 60; later += 20) {
    SCOPED_TRACE(std::to_string(later) + " writes after the flush");
    vfs.Reset();
    testsupport::TempPath path(".db");
    auto store = OpenFaulty(path.str());
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(store->SetInt("k" + std::to_string(i), i));
    ASSERT_TRUE(store->Flush());
    for (int i = 0; i < later; ++i) ASSERT_TRUE(store->SetInt("k" + std::to_string(i), 1000 + i));
    vfs.PowerLoss();
    {
      LogCapture quiet;
      store.reset();  // the machine is off: closing writes nothing
    }
    vfs.Reset();
    std::filesystem::remove(path.str() + "-shm");
    std::string integrity;
    Model disk = OnDisk(path.str(), &integrity);
    EXPECT_EQ(integrity, "ok");
    ASSERT_EQ(disk.size(), 50u);
    for (int i = 0; i < 50; ++i) {
      const std::string v = disk["k" + std::to_string(i)];
      EXPECT_TRUE(v == std::to_string(i) || (i < later && v == std::to_string(1000 + i))) << i << ": " << v;
    }
  }
}

// A synced write (the prefs tool's) survives a power loss without a flush.
TEST(PrefStoreFaults, ASyncedWriteSurvivesAPowerLoss) {
  FaultyVfs& vfs = FaultyVfs::Get();
  vfs.Reset();
  testsupport::TempPath path(".db");
  PrefStoreOptions o;
  o.vfs = FaultyVfs::kName;
  o.syncEveryWrite = true;
  auto store = PrefStore::Open(path.str(), o);
  ASSERT_TRUE(store->SetInt("coins", 7));
  vfs.PowerLoss();
  {
    LogCapture quiet;
    store.reset();
  }
  vfs.Reset();
  std::filesystem::remove(path.str() + "-shm");
  EXPECT_EQ(OnDisk(path.str())["coins"], "7");
}

}  // namespace
