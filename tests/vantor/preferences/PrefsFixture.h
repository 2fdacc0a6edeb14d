#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/TypeInfo.h"
#include "engine/prefs/PlayerPrefs.h"
#include "support/TempFile.h"

namespace prefstest {

/// Records are data assets: made through the registry like the asset loader does.
template <class T>
std::unique_ptr<T> Make() {
  return std::unique_ptr<T>(static_cast<T*>(engine::TypeOf<T>().factory()));
}

/// A temporary store file in use by PlayerPrefs for the test.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::PlayerPrefs::Open(path_.str()); }
  void TearDown() override { engine::PlayerPrefs::Close(); }
  /// Closes and opens the file again, as a new launch does.
  void Relaunch() { engine::PlayerPrefs::Open(path_.str()); }
  const std::string& path() const { return path_.str(); }

 private:
  testsupport::TempPath path_{".db"};
};

}  // namespace prefstest
