/*
 * Gives tests unique temporary paths and folders that are cleaned up on destruction, and finds the
 * source folder. Names join process id, a counter and a random number, so parallel test processes
 * do not collide.
 */
#include "support/TempFile.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include <unistd.h>

namespace fs = std::filesystem;

namespace testsupport {
namespace {
std::string UniqueName() {
  static std::atomic<unsigned> counter{0};
  std::random_device rd;
  return "vantor-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
         std::to_string(rd());
}
}  // namespace

TempPath::TempPath(const std::string& suffix)
    : path_((fs::temp_directory_path() / (UniqueName() + suffix)).string()) {}

TempPath::~TempPath() {
  // Companions often do not exist; the error code keeps a failed removal from throwing out of the
  // destructor.
  std::error_code ec;
  for (const char* extra : {"", "-wal", "-shm", "-journal"}) fs::remove(path_ + extra, ec);
}

TempDir::TempDir() : path_((fs::temp_directory_path() / UniqueName()).string()) {
  fs::create_directories(path_);
}
TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}
std::string TempDir::Write(const std::string& relative, const std::string& text) const {
  fs::path p = fs::path(path_) / relative;
  fs::create_directories(p.parent_path());
  // The temporary stream closes at the end of this statement, so the text is written out before
  // the path is returned.
  std::ofstream(p, std::ios::binary) << text;
  return p.string();
}

std::string SourceDir() {
  // The environment variable wins over the path compiled in.
  if (const char* env = std::getenv("VANTOR_SOURCE_DIR")) return env;
  return VANTOR_SOURCE_DIR;
}

}  // namespace testsupport
