/*
 * Opens a path once, takes its type and size from the open descriptor, and serves reads at given
 * offsets from it. The constructor settles the state; ReadAt does not look at it.
 */
#include "engine/io/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace engine {

RegularFile::RegularFile(const std::string& path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) {
    reason_ = errno;
    state_ = reason_ == ENOENT || reason_ == ENOTDIR ? State::Absent : State::CannotOpen;
    return;
  }
  struct stat st;
  // Asks the descriptor, not the path, so the status belongs to the opened file even if the path
  // is replaced meanwhile.
  if (::fstat(fd_, &st) != 0) {
    reason_ = errno;
    state_ = State::CannotStat;
  } else if (!S_ISREG(st.st_mode)) {
    reason_ = S_ISDIR(st.st_mode) ? EISDIR : ENOTSUP;
    state_ = State::NotRegular;
  } else {
    size_ = static_cast<uint64_t>(st.st_size);
    state_ = State::Open;
  }
}

RegularFile::~RegularFile() {
  // Tests the descriptor, not the state: CannotStat and NotRegular hold one too.
  if (fd_ >= 0) ::close(fd_);
}

long long RegularFile::ReadAt(char* out, size_t n, uint64_t offset) {
  size_t got = 0;
  while (got < n) {
    // A short read continues where it stopped: with n = 10 and 4 bytes read, the next call asks
    // for 6 at offset + 4.
    const ssize_t r = ::pread(fd_, out + got, n - got, static_cast<off_t>(offset + got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      reason_ = errno;
      return -1;
    }
    if (r == 0) break;  // the end of the file
    got += static_cast<size_t>(r);
  }
  return static_cast<long long>(got);
}

}  // namespace engine
