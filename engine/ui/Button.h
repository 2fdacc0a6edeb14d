#pragma once
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

/// A clickable UI element: a pointer click or a submit while focused invokes
/// onClick when the button is interactable. onClick().Invoke() from code
/// always runs the listeners.
class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  Event<>& onClick() { return onClick_; }

  void OnPointerClick(const PointerEventData& e) override;
  void OnSubmit() override;

 private:
  static const bool kRegistered;
  void Press();
  Event<> onClick_;
};

}  // namespace engine
