#pragma once
// Data assets: shared objects made from project files (preference records,
// messages, text resources). One instance per asset, referenced by every
// component that names it; they outlive scene changes.
#include <string>

#include "engine/core/Object.h"

namespace engine {

class Asset : public Object {
 public:
  /// The asset's path or name in the project ("records/stats", "tree_zombie").
  const std::string& assetPath() const { return path_; }
  void SetAssetPath(std::string p) {
    path_ = std::move(p);
    fileName_ = path_.substr(path_.find_last_of('/') + 1);
  }
  /// The name given with SetName, else the last part of the asset path
  /// ("anims/robot_walk" names the clip "robot_walk"), so files name their assets.
  const std::string& name() const override { return name_.empty() ? fileName_ : name_; }

 private:
  std::string path_;
  std::string fileName_;
};

/// A text resource loaded by name (behaviour trees' XML and the like).
class TextAsset : public Asset {
 public:
  std::string text;
};

}  // namespace engine
