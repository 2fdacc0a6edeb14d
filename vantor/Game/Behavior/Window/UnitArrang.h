#pragma once
// The tree editor's grid: one row per depth, nodes in tree order, laid out
// so that parents sit centred over their children and no two windows of a
// row overlap. The host makes one for the edited root and sets `arrang`.
#include <vector>

#include "engine/core/Math.h"
#include "vantor/Game/Behavior/Location.h"
#include "vantor/Game/Behavior/Window/IEditWindow.h"

namespace Vantor::Game::Behavior::Components {
class BComponent;
}

namespace Vantor::Game::Behavior::Window {

class UnitArrang {
 public:
  /// Only the host (building a tree reads the file behind its resource).
  explicit UnitArrang(IEditWindow* window) : window(window) {}
  /// The grid of `root`'s tree.
  UnitArrang(Components::BComponent* root, IEditWindow* window);

  /// The live arrangement (the host sets it).
  static inline UnitArrang* arrang = nullptr;

  /// Places every window.
  void OnGUICalculate();
  /// Draws every window, row by row, shifted by -offsetLeft.
  void OnGUI(bool& repaintEvent, float unitVisible);
  /// The node at that cell, or nullptr when row or column is out of range.
  Components::BComponent* Find(const Location& location) const;
  void BuildArrangMap(Components::BComponent* unit, int row);
  /// The row with most nodes (the first on ties); -1 without rows.
  int findLongestRow() const;

  /// Row r holds the nodes of depth r; the last row is always empty.
  std::vector<std::vector<Components::BComponent*>> rows;
  int currentRowId = -1;
  IEditWindow* window = nullptr;
  engine::Vec2 areaSize{0, 0};
  engine::Vec2 offsetLeft{0, 0};

 private:
  void PlaceRowsAbove(float yLongest);
  void MeasureArea(float rightOfLongest);
};

}  // namespace Vantor::Game::Behavior::Window
