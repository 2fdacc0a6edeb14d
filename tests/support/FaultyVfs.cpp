/*
 * Sits between SQLite and the system's file layer, failing chosen writes, syncs and opens and
 * rolling files back to their last synced content. SQLite calls the static hooks, which pass the
 * work on to the system's file stored right behind each wrapper. Writes, syncs and opens first ask
 * Next whether to fail, while writes and truncations also put the old bytes in a log kept per
 * path. A successful sync empties that log; PowerLoss replays it backwards and switches the layer
 * off. Faults, counters and logs are shared by the whole process, so one test's state lasts until
 * Reset.
 */
#include "support/FaultyVfs.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <vector>

namespace testsupport {

// What a file held before each write or truncation since its last sync,
// newest last: undone in reverse, they give the durable state back.
struct Undo {
  sqlite3_int64 offset;
  std::string old;
  sqlite3_int64 sizeBefore;
};

struct FaultyHooks {
  struct File {
    // Has to stay the first member: SQLite passes a pointer to it, and R and U cast that pointer
    // back to File.
    sqlite3_file base;
    sqlite3_file* real;           // the system layer's file, right behind this one
    std::vector<Undo>* undo;      // nullptr for files without a name
  };

  static sqlite3_vfs* Real() { return sqlite3_vfs_find(nullptr); }
  static std::map<std::string, std::vector<Undo>>& Logs() {
    static std::map<std::string, std::vector<Undo>> logs;
    return logs;
  }
  static sqlite3_file* R(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
  static std::vector<Undo>* U(sqlite3_file* f) { return reinterpret_cast<File*>(f)->undo; }

  static sqlite3_int64 Size(sqlite3_file* real) {
    sqlite3_int64 n = 0;
    return real->pMethods->xFileSize(real, &n) == SQLITE_OK ? n : 0;
  }
  // Must run before the real write or truncation, while the old bytes can still be read. Only the
  // part inside the file is saved: for a 4096-byte file, a write of 4096 bytes at 2048 saves 2048
  // bytes, and one at 4096 saves none, since restoring the size is enough to undo it.
  static void Remember(sqlite3_file* f, sqlite3_int64 from, sqlite3_int64 to) {
    std::vector<Undo>* undo = U(f);
    if (!undo) return;
    sqlite3_file* real = R(f);
    const sqlite3_int64 size = Size(real);
    Undo u{from, {}, size};
    if (from < size) {
      u.old.resize(static_cast<size_t>(std::min(to, size) - from));
      if (real->pMethods->xRead(real, u.old.data(), static_cast<int>(u.old.size()), from) != SQLITE_OK)
        u.old.clear();
    }
    undo->push_back(std::move(u));
  }

  static int Close(sqlite3_file* f) { return R(f)->pMethods->xClose(R(f)); }
  static int Read(sqlite3_file* f, void* buf, int amt, sqlite3_int64 off) {
    return R(f)->pMethods->xRead(R(f), buf, amt, off);
  }
  static int Write(sqlite3_file* f, const void* buf, int amt, sqlite3_int64 off) {
    // An injected failure returns before anything is logged or written, so the file stays as it
    // was.
    if (int rc = FaultyVfs::Get().Next(FaultyVfs::Op::Write)) return rc;
    Remember(f, off, off + amt);
    return R(f)->pMethods->xWrite(R(f), buf, amt, off);
  }
  static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    // Truncations stop with the power but do not go through Next, so they are neither counted nor
    // open to FailAt.
    if (FaultyVfs::Get().powerOff()) return SQLITE_IOERR_TRUNCATE;
    Remember(f, size, Size(R(f)));
    return R(f)->pMethods->xTruncate(R(f), size);
  }
  static int Sync(sqlite3_file* f, int flags) {
    if (int rc = FaultyVfs::Get().Next(FaultyVfs::Op::Sync)) return rc;
    int rc = R(f)->pMethods->xSync(R(f), flags);
    // Cleared only after the real sync succeeded. After a failed one the log stays, and PowerLoss
    // still undoes those writes.
    if (rc == SQLITE_OK && U(f)) U(f)->clear();
    return rc;
  }
  static int FileSize(sqlite3_file* f, sqlite3_int64* size) { return R(f)->pMethods->xFileSize(R(f), size); }
  static int Lock(sqlite3_file* f, int level) { return R(f)->pMethods->xLock(R(f), level); }
  static int Unlock(sqlite3_file* f, int level) { return R(f)->pMethods->xUnlock(R(f), level); }
  static int CheckReservedLock(sqlite3_file* f, int* out) { return R(f)->pMethods->xCheckReservedLock(R(f), out); }
  static int FileControl(sqlite3_file* f, int op, void* arg) { return R(f)->pMethods->xFileControl(R(f), op, arg); }
  static int SectorSize(sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); }
  static int DeviceCharacteristics(sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); }
  static int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return R(f)->pMethods->xShmMap(R(f), page, size, extend, out);
  }
  static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return R(f)->pMethods->xShmLock(R(f), offset, n, flags);
  }
  static void ShmBarrier(sqlite3_file* f) { R(f)->pMethods->xShmBarrier(R(f)); }
  static int ShmUnmap(sqlite3_file* f, int deleteFlag) { return R(f)->pMethods->xShmUnmap(R(f), deleteFlag); }
  static int Fetch(sqlite3_file* f, sqlite3_int64 off, int amt, void** out) {
    return R(f)->pMethods->xFetch(R(f), off, amt, out);
  }
  static int Unfetch(sqlite3_file* f, sqlite3_int64 off, void* p) { return R(f)->pMethods->xUnfetch(R(f), off, p); }

  // Version 3 makes SQLite use the shared-memory and Fetch entries too. They go straight to the
  // system layer, so changes made through mapped memory are neither counted nor logged.
  static constexpr sqlite3_io_methods kMethods = {
      3,        Close,      Read,     Write,      Truncate,   Sync,      FileSize,
      Lock,     Unlock,     CheckReservedLock,    FileControl,          SectorSize,
      DeviceCharacteristics, ShmMap, ShmLock,    ShmBarrier, ShmUnmap,  Fetch,
      Unfetch};

  static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    // SQLite calls xClose after a failed open if this is set, so it stays null until the real file
    // is open.
    file->base.pMethods = nullptr;
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->undo = nullptr;
    if (int rc = FaultyVfs::Get().Next(FaultyVfs::Op::Open)) return rc;
    // Cleared so that the failure branch can tell whether the system layer set its methods and
    // therefore needs a close.
    file->real->pMethods = nullptr;
    int rc = Real()->xOpen(Real(), name, file->real, flags, outFlags);
    if (rc != SQLITE_OK) {
      if (file->real->pMethods) file->real->pMethods->xClose(file->real);
      return rc;
    }
    // Handles on the same name share one log, and it outlives a close, so unsynced writes of a
    // closed file can still be undone. Map nodes do not move when other names are added, which
    // keeps the pointer usable.
    if (name) file->undo = &Logs()[name];
    file->base.pMethods = &kMethods;
    return SQLITE_OK;
  }
  static int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    if (FaultyVfs::Get().powerOff()) return SQLITE_IOERR_DELETE;
    Logs().erase(name);
    return Real()->xDelete(Real(), name, syncDir);
  }
  static int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return Real()->xAccess(Real(), name, flags, out);
  }
  static int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return Real()->xFullPathname(Real(), name, n, out);
  }
};

FaultyVfs& FaultyVfs::Get() {
  static FaultyVfs vfs;
  return vfs;
}

FaultyVfs::FaultyVfs() {
  // Static because SQLite keeps the pointer after registration. Functions not replaced below
  // remain the system's.
  static sqlite3_vfs layer = *FaultyHooks::Real();
  layer.zName = kName;
  // SQLite allocates this many bytes per file; Open relies on room for the system's file behind
  // File.
  layer.szOsFile = static_cast<int>(sizeof(FaultyHooks::File)) + FaultyHooks::Real()->szOsFile;
  layer.pNext = nullptr;
  layer.xOpen = FaultyHooks::Open;
  layer.xDelete = FaultyHooks::Delete;
  layer.xAccess = FaultyHooks::Access;
  layer.xFullPathname = FaultyHooks::FullPathname;
  // The 0 keeps this layer from becoming the default. Otherwise Real() would find the layer itself
  // and the hooks would call themselves.
  sqlite3_vfs_register(&layer, 0);
}

void FaultyVfs::FailAt(Op op, int n, int code, bool sticky) {
  // Stored as an absolute count: after 4 writes, n = 1 gives 5, which the next write reaches. Each
  // kind has one arm, so a new call replaces the earlier one.
  arms_[static_cast<int>(op)] = {counts_[static_cast<int>(op)] + n, code, sticky};
}

void FaultyVfs::Reset() {
  for (Arm& a : arms_) a = {};
  for (int& c : counts_) c = 0;
  injected_ = 0;
  off_ = false;
  FaultyHooks::Logs().clear();
}

int FaultyVfs::Count(Op op) const { return counts_[static_cast<int>(op)]; }

int FaultyVfs::Next(Op op) {
  const int i = static_cast<int>(op);
  // Counted before any check, so failed operations count as well.
  const int n = ++counts_[i];
  // Failures due to the power being off do not add to injected_.
  if (off_) return op == Op::Sync ? SQLITE_IOERR_FSYNC : SQLITE_IOERR_WRITE;
  const Arm& a = arms_[i];
  // With at = 5, operation 4 passes and 5 fails; 6 fails only if the arm is sticky.
  if (a.at == 0 || n < a.at || (n > a.at && !a.sticky)) return SQLITE_OK;
  ++injected_;
  return a.code;
}

void FaultyVfs::PowerLoss() {
  for (auto& [path, undo] : FaultyHooks::Logs()) {
    if (undo.empty()) continue;
    int fd = ::open(path.c_str(), O_WRONLY);
    if (fd < 0) continue;
    // Newest first, because a later entry may hold bytes of an earlier unsynced write. If one page
    // was written twice, the second entry brings back the first write and the first entry then
    // brings back the synced bytes.
    for (auto it = undo.rbegin(); it != undo.rend(); ++it) {
      if (!it->old.empty() && ::pwrite(fd, it->old.data(), it->old.size(), it->offset) < 0) break;
      // Cuts off what a write had appended; a truncated tail has already been put back by the
      // pwrite above.
      if (::ftruncate(fd, it->sizeBefore) != 0) break;
    }
    ::close(fd);
    undo.clear();
  }
  off_ = true;
}

}  // namespace testsupport
