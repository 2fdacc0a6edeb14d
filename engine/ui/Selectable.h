#pragma once
// A UI element that can take the focus: pointer presses and keyboard or
// gamepad navigation move the event system's selection between selectables.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class RectTransform;
class Selectable;

/// How navigation leaves a selectable.
struct Navigation {
  enum class Mode { None, Horizontal, Vertical, Automatic, Explicit };
  Mode mode = Mode::Automatic;
  /// Targets of Explicit navigation.
  Ref<Selectable> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;
};

class Selectable : public Behaviour,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler,
                   public IPointerDownHandler {
 public:
  /// Makes sure the world has an event system, so pointers and keys reach it.
  void Awake() override;

  bool interactable() const { return interactable_; }
  /// Making the focused selectable non-interactable takes the focus away.
  void SetInteractable(bool v);
  /// Interactable itself and not inside a non-interactable canvas group.
  bool IsInteractable() const;
  const Navigation& navigation() const { return navigation_; }
  void SetNavigation(const Navigation& n) { navigation_ = n; }
  /// Whether this is the event system's focused object.
  bool hasSelection() const { return hasSelection_; }

  /// Gives this object the focus.
  void Select();
  RectTransform* rectTransform() const;

  /// The selectable that navigation in a direction reaches, or nullptr.
  Selectable* FindSelectableOnLeft() const;
  Selectable* FindSelectableOnRight() const;
  Selectable* FindSelectableOnUp() const;
  Selectable* FindSelectableOnDown() const;
  /// The interactable selectable best placed in a screen direction from this one.
  Selectable* FindSelectable(const Vec2& dir) const;

  void OnSelect() override { hasSelection_ = true; }
  void OnDeselect() override { hasSelection_ = false; }
  void OnMove(MoveDirection dir) override;
  void OnPointerDown(const PointerEventData& e) override;

 protected:
  bool interactable_ = true;
  Navigation navigation_;

 private:
  static const bool kRegistered;
  bool hasSelection_ = false;
};

}  // namespace engine
