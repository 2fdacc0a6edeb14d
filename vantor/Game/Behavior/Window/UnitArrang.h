#pragma once
// The tree editor's arrangement of node windows. Building a tree for the
// editor only needs its host.
#include "vantor/Game/Behavior/Window/IEditWindow.h"

namespace Vantor::Game::Behavior::Window {

class UnitArrang {
 public:
  explicit UnitArrang(IEditWindow* window) : window(window) {}

  IEditWindow* window = nullptr;
};

}  // namespace Vantor::Game::Behavior::Window
