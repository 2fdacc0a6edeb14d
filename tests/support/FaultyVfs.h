#pragma once
// An SQLite file layer over the system's own that fails chosen operations
// and simulates a power loss. Open a database with the VFS name kName to use
// it; files opened otherwise are not affected.
//
// Power loss: every file written through this layer goes back to what its
// last successful sync made durable (later writes and truncations are
// undone, a never-synced file is emptied), and from then on nothing reaches
// the disk until Reset(): the machine is off.
#include <sqlite3.h>

#include <string>

namespace testsupport {

class FaultyVfs {
 public:
  static constexpr const char* kName = "faulty";
  enum class Op { Write, Sync, Open };

  /// The layer, registered with SQLite on first use.
  static FaultyVfs& Get();

  /// The `n`th operation of kind `op` from now on (1: the next) fails with
  /// `code` (SQLITE_IOERR_WRITE, SQLITE_FULL, SQLITE_IOERR_FSYNC, ...); with
  /// `sticky`, every one after it fails as well.
  void FailAt(Op op, int n, int code, bool sticky = false);
  /// No armed faults, counts back to 0, power on; durable states are kept.
  void Reset();
  /// Operations of that kind seen since Reset().
  int Count(Op op) const;
  /// Faults injected since Reset().
  int Injected() const { return injected_; }
  void PowerLoss();
  bool powerOff() const { return off_; }

 private:
  FaultyVfs();
  friend struct FaultyHooks;
  /// SQLITE_OK, or the code of an injected fault for this operation.
  int Next(Op op);

  struct Arm {
    int at = 0;  // 0: not armed
    int code = 0;
    bool sticky = false;
  };
  Arm arms_[3];
  int counts_[3] = {0, 0, 0};
  int injected_ = 0;
  bool off_ = false;
};

}  // namespace testsupport
