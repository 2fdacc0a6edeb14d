/*
 * Sends pointer clicks and submits through one gate: an inactive, disabled or non-interactable
 * button drops them before onClick is invoked.
 */
#include "engine/ui/Button.h"

#include "engine/core/Register.h"

namespace engine {

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick_.Invoke();
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }
void Button::OnSubmit() { Press(); }

const bool Button::kRegistered = [] {
  Register<Button, Selectable>("Button").Field("onClick", &Button::onClick_);
  return true;
}();

}  // namespace engine
