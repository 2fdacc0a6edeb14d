/*
 * Resolves a canvas's place in the canvas hierarchy, its sorting order and its layout scale.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"

namespace engine {

Canvas* Canvas::parentCanvas() const {
  // Starts at the parent, since a search from this object would find this canvas itself.
  Transform* p = transform()->parent();
  return p ? p->gameObject()->GetComponentInParent<Canvas>() : nullptr;
}

int Canvas::effectiveSortingOrder() const {
  if (overrideSorting_) return sortingOrder_;
  Canvas* parent = parentCanvas();
  return parent ? parent->effectiveSortingOrder() : sortingOrder_;
}

float Canvas::ScaleFactor(float screenHeight) const {
  // Written as negated comparisons so that NaN also gives 1. Otherwise a 1080 screen with
  // reference 720 gives 1.5.
  if (!(referenceHeight_ > 0) || !(screenHeight > 0)) return 1;
  return screenHeight / referenceHeight_;
}

const bool Canvas::kRegistered = [] {
  Register<Canvas, Behaviour>("Canvas")
      .Field("sortingOrder", &Canvas::sortingOrder_)
      .Field("overrideSorting", &Canvas::overrideSorting_)
      .Field("referenceHeight", &Canvas::referenceHeight_);
  return true;
}();

}  // namespace engine
