#pragma once
// The tree editor's host window, as far as building a tree needs it: the
// editor reads a tree from the file behind its text resource.
#include <string>

#include "engine/core/Asset.h"

namespace Vantor::Game::Behavior::Window {

class IEditWindow {
 public:
  virtual ~IEditWindow() = default;
  /// The file path of a text resource.
  virtual std::string GetAssetTextPath(const engine::TextAsset& txt) = 0;
};

}  // namespace Vantor::Game::Behavior::Window
