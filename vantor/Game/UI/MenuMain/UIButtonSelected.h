#pragma once
#include <optional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventHandlers.h"

namespace Vantor::Game::UI::MenuMain {

/// Focus and press feedback of a menu button: marks shown while it has the
/// UI focus (or always), a short press mark after a click, and optionally
/// the focus handed on to another object shortly after it arrives.
class UIButtonSelected : public engine::Behaviour, public engine::ISelectHandler, public engine::IDeselectHandler {
 public:
  static constexpr float kPressSeconds = 0.5f;
  static constexpr float kPassOnSeconds = 0.25f;

  void Awake() override;
  void OnEnable() override;
  void OnSelect() override;
  void OnDeselect() override;

  bool IsSelected() const { return _isSelected; }
  void SetIsSelected(bool value);
  bool LockEscape() const { return _lockEscape; }
  void SetLockEscape(bool value) { _lockEscape = value; }
  /// Emits this button on every focus gain and every focus loss.
  engine::rx::Observable<UIButtonSelected*> ObservableSelected();
  void OnHideSelected();

  engine::Ref<engine::GameObject> _showSelected;
  engine::Ref<engine::GameObject> _hideSelected;
  engine::Ref<engine::GameObject> _pressedSelected;
  bool _keepShowSelection = false;
  engine::Ref<engine::GameObject> _slelectedUnit;
  engine::Ref<engine::Animator> _anims;
  std::string _animSelect = "Highlight";
  std::string _animPress = "Pressed";

 private:
  engine::Co Press();
  engine::Co PassOn();

  bool _lockEscape = false;
  bool _isSelected = false;
  std::optional<engine::rx::Subject<UIButtonSelected*>> _onHandler;
  engine::Ref<engine::Button> _button;
};

}  // namespace Vantor::Game::UI::MenuMain
