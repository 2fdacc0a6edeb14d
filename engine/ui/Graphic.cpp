/*
 * Ties a drawable UI element to its rectangle and canvas, looked up on each call rather than
 * stored, and decides whether pointers can hit it.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Awake() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }
Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(); }

// The cheap flags come first, then the parent lookups. A true result also promises a non-null
// canvas and rect transform, which the event system's raycast relies on.
bool Graphic::IsRaycastable() const {
  if (!raycastTarget_ || !isActiveAndEnabled()) return false;
  Canvas* c = canvas();
  if (!c || !c->isActiveAndEnabled()) return false;
  return rectTransform() && CanvasGroup::AllowsRaycasts(*gameObject());
}

const bool Graphic::kRegistered = [] {
  Register<Graphic, Behaviour>("Graphic")
      .Field("color", &Graphic::color_)
      .Field("raycastTarget", &Graphic::raycastTarget_);
  return true;
}();

}  // namespace engine
