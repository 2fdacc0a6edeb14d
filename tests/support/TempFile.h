#pragma once
#include <string>

namespace testsupport {

/// A unique path in the system's temporary folder, removed (with "-wal",
/// "-shm" and "-journal" companions) when the object goes.
class TempPath {
 public:
  explicit TempPath(const std::string& suffix = "");
  ~TempPath();
  TempPath(const TempPath&) = delete;
  TempPath& operator=(const TempPath&) = delete;
  const std::string& str() const { return path_; }
  const char* c_str() const { return path_.c_str(); }

 private:
  std::string path_;
};

/// A fresh empty folder, removed with its contents when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& str() const { return path_; }
  /// Writes a file below the folder (creating sub-folders) and returns its path.
  std::string Write(const std::string& relative, const std::string& text) const;

 private:
  std::string path_;
};

/// The project's source folder (for content and fixture files).
std::string SourceDir();

}  // namespace testsupport
