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
  void SetAssetPath(std::string p) { path_ = std::move(p); }

 private:
  std::string path_;
};

/// A text resource loaded by name (behaviour trees' XML and the like).
class TextAsset : public Asset {
 public:
  std::string text;
};

}  // namespace engine
