#pragma once
// Something drawn by the UI (images, texts) and hit by pointers. A graphic
// needs a RectTransform (added when it wakes if missing) and a Canvas above
// it; without a canvas it is neither drawn nor hit.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Behaviour {
 public:
  void Awake() override;

  const Color& color() const { return color_; }
  void SetColor(const Color& c) { color_ = c; }
  /// Whether pointers hit it (the event system's "elements under a point").
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool v) { raycastTarget_ = v; }

  RectTransform* rectTransform() const;
  Canvas* canvas() const;
  /// Live, under an enabled canvas, a raycast target and not in a group that
  /// lets pointers through.
  bool IsRaycastable() const;

 private:
  static const bool kRegistered;

 protected:
  Color color_{1, 1, 1, 1};
  bool raycastTarget_ = true;
};

}  // namespace engine
