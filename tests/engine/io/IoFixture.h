#pragma once
// A world with an asset database rooted in a temporary content folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "IoTestTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/ContentReader.h"
#include "support/TempFile.h"

namespace iotest {

class IoFixture : public ::testing::Test {
 protected:
  IoFixture() : db(world.System<AssetDatabase>()) {
    db.SetRoot(dir.str());
    IoTarget::Calls().clear();
  }

  /// Writes a content file below the root ("templates/x.json").
  void Put(const std::string& relative, const std::string& text) { dir.Write(relative, text); }

  /// A new object of a registered type, made as the registry makes it.
  template <class T>
  static std::unique_ptr<T> Make() {
    return std::unique_ptr<T>(static_cast<T*>(TypeOf<T>().factory()));
  }

  /// Reads a scene from text; the faults' texts go into `faultTexts`.
  bool Scene(const std::string& text) {
    faults.clear();
    bool ok = ContentReader(world, faults).ReadScene("scene.json", text);
    faultTexts.clear();
    for (auto& f : faults) faultTexts.push_back(f.Text());
    return ok;
  }

  /// The first component of the type on the object at a root-level path.
  template <class T>
  T* Get(const std::string& path) {
    std::string root = path.substr(0, path.find('/'));
    GameObject* go = world.Find(root);
    if (!go) return nullptr;
    if (path.find('/') != std::string::npos) {
      Transform* t = go->transform()->Find(path.substr(path.find('/') + 1));
      go = t ? t->gameObject() : nullptr;
    }
    return go ? go->GetComponent<T>() : nullptr;
  }

  testsupport::TempDir dir;
  World world;
  AssetDatabase& db;
  ContentFaults faults;
  std::vector<std::string> faultTexts;
};

}  // namespace iotest
