#pragma once
// The root of a tree of UI elements. A root canvas covers the whole screen;
// its sorting order decides which canvas is on top (higher is in front). A
// nested canvas takes its parent canvas's order unless it overrides it.
#include "engine/core/Behaviour.h"

namespace engine {

class Canvas : public Behaviour {
 public:
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int v) { sortingOrder_ = v; }
  bool overrideSorting() const { return overrideSorting_; }
  void SetOverrideSorting(bool v) { overrideSorting_ = v; }
  /// Screen height the layout was authored for; 0 lays out in pixels.
  float referenceHeight() const { return referenceHeight_; }
  void SetReferenceHeight(float v) { referenceHeight_ = v; }

  /// The canvas above this one, or nullptr for a root canvas.
  Canvas* parentCanvas() const;
  bool isRootCanvas() const { return parentCanvas() == nullptr; }
  /// The order used to sort this canvas's elements.
  int effectiveSortingOrder() const;
  /// Pixels per layout unit for a screen of that height.
  float ScaleFactor(float screenHeight) const;

 private:
  static const bool kRegistered;
  int sortingOrder_ = 0;
  bool overrideSorting_ = false;
  float referenceHeight_ = 0;
};

}  // namespace engine
