#pragma once
// A regular file opened for reading with one open and one status read, for
// readers that would otherwise look for the file, size it and then open it.
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

class RegularFile {
 public:
  enum class State {
    Open,
    Absent,      ///< nothing at the path (or a folder on the way is a file)
    CannotOpen,  ///< there, but the open was refused (reason(): EACCES, ...)
    CannotStat,  ///< opened, but its status could not be read
    NotRegular,  ///< a folder (reason() EISDIR), a pipe or device (ENOTSUP)
  };
  /// Opens without blocking: a pipe or device opens at once and is then turned away.
  explicit RegularFile(const std::string& path);
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  State state() const { return state_; }
  /// The system's error number for a state other than Open.
  int reason() const { return reason_; }
  /// The size the status gave when it was opened.
  uint64_t size() const { return size_; }
  /// Reads up to `n` bytes from `offset` (fewer at the end of the file):
  /// the count read, or -1 on an error (its number in reason()).
  long long ReadAt(char* out, size_t n, uint64_t offset);

 private:
  int fd_ = -1;
  State state_ = State::Absent;
  int reason_ = 0;
  uint64_t size_ = 0;
};

}  // namespace engine
