/*
 * Turns a node tree into a grid of rows by depth and computes window positions from it. The
 * constructor fills the grid and picks the longest row; OnGUICalculate spaces that row evenly
 * while the windows place their own subtrees below, then works upwards row by row and finally
 * measures the covered area. OnGUI draws with the offset measured there, so layout has to run
 * before drawing. The windows look up their left neighbours through the static `arrang`, so it
 * must point to this grid during layout.
 */
#include "vantor/Game/Behavior/Window/UnitArrang.h"

#include <algorithm>
#include <cmath>

#include "vantor/Game/Behavior/Components/BComponent.h"
#include "vantor/Game/Behavior/Window/UnitWindow.h"

namespace Vantor::Game::Behavior::Window {

using Components::BComponent;

namespace {

// Dereferences without a check: layout and drawing need a window on each node of the grid.
UnitWindow& Win(BComponent* n) { return *n->window(); }

bool HasFirstAndLastChild(const BComponent* n) {
  const auto* kids = n->childrenComponents();
  return kids && !kids->empty() && kids->front() && kids->back();
}

void ShiftSubtree(BComponent* n, float dx) {
  Win(n).rect.x += dx;
  if (const auto* kids = n->childrenComponents())
    for (const auto& c : *kids)
      if (c) ShiftSubtree(c.get(), dx);
}

void PlaceAt(BComponent* n, float x, float y) { Win(n).OnGUICalculate({x, y}); }

}  // namespace

UnitArrang::UnitArrang(BComponent* root, IEditWindow* window) : window(window) {
  rows.emplace_back();
  BuildArrangMap(root, 0);
  currentRowId = findLongestRow();
}

void UnitArrang::BuildArrangMap(BComponent* unit, int row) {
  if (!unit) return;
  auto& line = rows[static_cast<size_t>(row)];
  unit->locationArrang = Location(row, static_cast<int>(line.size()));
  line.push_back(unit);
  // Makes the children's row exist before the recursion. This may reallocate `rows` and leave
  // `line` dangling, so `line` must not be used below this point.
  if (rows.size() <= static_cast<size_t>(row) + 1) rows.emplace_back();
  if (const auto* kids = unit->childrenComponents())
    for (const auto& c : *kids) BuildArrangMap(c.get(), row + 1);
}

int UnitArrang::findLongestRow() const {
  // With best at -1 the first row is taken even when empty; after that only a strictly longer row
  // wins, so sizes 1, 3, 3, 0 give row 1.
  int best = -1;
  size_t most = 0;
  for (size_t r = 0; r < rows.size(); ++r)
    if (best < 0 || rows[r].size() > most) {
      best = static_cast<int>(r);
      most = rows[r].size();
    }
  return best;
}

BComponent* UnitArrang::Find(const Location& location) const {
  if (location.row < 0 || location.row >= static_cast<int>(rows.size())) return nullptr;
  const auto& line = rows[static_cast<size_t>(location.row)];
  if (location.coll < 0 || location.coll >= static_cast<int>(line.size())) return nullptr;
  return line[static_cast<size_t>(location.coll)];
}

void UnitArrang::OnGUICalculate() {
  if (rows.empty() || currentRowId < 0) return;
  const float h = UnitWindow::StepX();
  const float y = (UnitWindow::WINDOW_BEHAVIOR_UNIT_SIZE.y + UnitWindow::WINDOW_FRAMES.y) *
                  static_cast<float>(currentRowId);
  float x = 10;
  // Left to right matters: a window keeps clear of its left neighbour by reading that neighbour's
  // finished rect.
  for (BComponent* n : rows[static_cast<size_t>(currentRowId)]) {
    PlaceAt(n, x, y);
    x += h;
  }
  PlaceRowsAbove(y);
  MeasureArea(x);
}

// Rows above the longest: parents over both ends of their children are
// centred there; the others go in beside the nodes already placed, pushing
// those on the right (with their subtrees) out of the way.
void UnitArrang::PlaceRowsAbove(float yLongest) {
  const float h = UnitWindow::StepX();
  const float tooClose = 0.99f * (UnitWindow::WINDOW_BEHAVIOR_UNIT_SIZE.x + UnitWindow::WINDOW_FRAMES.x);
  float y = yLongest;
  // Bottom-up, because a parent's x is derived from its children's x, which must be settled first.
  for (int r = currentRowId - 1; r >= 0; --r) {
    y -= UnitWindow::StepY();
    std::vector<BComponent*> placed;  // by column
    auto insertSorted = [&](BComponent* n) {
      auto at = std::find_if(placed.begin(), placed.end(),
                             [&](BComponent* p) { return p->locationArrang.coll > n->locationArrang.coll; });
      placed.insert(at, n);
    };
    const auto& line = rows[static_cast<size_t>(r)];
    // Parents go first across the whole row, so that the second pass finds fixed points on both
    // sides. Children at x 10 and 330 put their parent at 170.
    for (BComponent* n : line)
      if (HasFirstAndLastChild(n)) {
        const auto& kids = *n->childrenComponents();
        const float mid = (Win(kids.front().get()).rect.x + Win(kids.back().get()).rect.x) / 2;
        Win(n).rect = {mid, y, UnitWindow::WINDOW_BEHAVIOR_UNIT_SIZE.x,
                       UnitWindow::WINDOW_BEHAVIOR_UNIT_SIZE.y};
        insertSorted(n);
      }
    for (BComponent* n : line) {
      if (HasFirstAndLastChild(n)) continue;
      const int col = n->locationArrang.coll;
      auto right = std::find_if(placed.begin(), placed.end(),
                                [&](BComponent* p) { return p->locationArrang.coll > col; });
      // Nothing placed lies to the left, so the node goes one step left of its nearest placed
      // right neighbour.
      if (col == 0 || (right != placed.end() && right == placed.begin())) {
        if (right == placed.end()) continue;  // nothing to stand beside: it stays where it was
        PlaceAt(n, Win(*right).rect.x - h, y);
        placed.insert(right, n);
        continue;
      }
      if (right == placed.end()) {
        if (placed.empty()) continue;
        PlaceAt(n, Win(placed.back()).rect.x + h, y);
        placed.push_back(n);
        continue;
      }
      auto left = right - 1;
      const float target = Win(*left).rect.x + h;
      // The 0.99 in tooClose is slack for rounding: by default a window exactly one step (160)
      // from the target is no clash, one nearer than 158.4 is.
      auto clash = std::find_if(left, placed.end(),
                                [&](BComponent* p) { return std::fabs(Win(p).rect.x - target) < tooClose; });
      // Moves the first clashing window and those right of it by a full step, subtrees included,
      // so parents stay centred. With left at 10 and a parent at 170, the target is 170: the
      // parent moves to 330 and the node takes its place.
      for (auto it = clash; it != placed.end(); ++it) ShiftSubtree(*it, h);
      PlaceAt(n, target, y);
      insertSorted(n);
    }
  }
}

void UnitArrang::MeasureArea(float rightOfLongest) {
  float left = 0, right = rightOfLongest;
  bool any = false;
  for (const auto& line : rows) {
    if (line.empty()) continue;
    const float first = Win(line.front()).rect.x;
    // Rows run left to right in column order, so the two end windows give a row's extent.
    const float last = Win(line.back()).rect.xMax();
    left = any ? std::min(left, first) : first;
    right = std::max(right, last + 10);
    any = true;
  }
  // Leaves a margin of 10 on the left. The height below counts rows.size() - 1 because the last
  // row is empty: a root with three children has three rows and by default gets 2 * 100 + 30 =
  // 230.
  offsetLeft = {left - 10, 0};
  areaSize = {right - offsetLeft.x,
              UnitWindow::StepY() * static_cast<float>(rows.size() - 1) + UnitWindow::WINDOW_FRAMES.y};
}

void UnitArrang::OnGUI(bool& repaintEvent, float unitVisible) {
  for (const auto& line : rows)
    for (BComponent* n : line) Win(n).OnGUI(-offsetLeft, repaintEvent, unitVisible);
}

}  // namespace Vantor::Game::Behavior::Window
