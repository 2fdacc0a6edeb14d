#pragma once
#include <array>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "vantor/Game/Preferences/PrefDatasControls.h"

namespace engine {
class InputSystem;
}
namespace Vantor::Game::UI::MenuMain {
class UIButtonSelected;
}

namespace Vantor::Game::UI::MenuMain::Controls {

/// The controls screen: three controller entries and seven keyboard entries.
/// A click on an entry captures: a keyboard entry, tinted, binds each key of
/// the capture list pressed until Escape is held; a controller entry is
/// tinted for one frame. The screen slides in and out through its animator.
class UIControls : public engine::Behaviour {
 public:
  /// Keys a keyboard capture listens for, row by row as on a QWERTY keyboard.
  static const std::array<engine::KeyCode, 28>& CaptureKeys();
  static constexpr float kTintSpeed = 8;

  /// The first key of CaptureKeys() held now, or KeyCode::None.
  static engine::KeyCode CheckKeyboardPress(const engine::InputSystem& input);

  void Awake() override;
  void Start() override;
  /// A capture cut short (the screen switched off) gives the navigation back.
  void OnDisable() override;

  /// Opens the screen (the options screen's controls button).
  void Show();
  void SetInteractableAllButtons(bool value);
  engine::Co WriteKey(engine::Ref<engine::Button> button);
  engine::Co WriteButton(engine::Ref<engine::Button> button);
  void EndButtonWrite(engine::Button* button);
  /// Whether a capture runs now.
  bool IsWriting() const { return writing_; }

  engine::Ref<engine::Button> _inputControlJump;
  engine::Ref<engine::Button> _inputControlShoot;
  engine::Ref<engine::Button> _inputControlThrow;
  engine::Ref<engine::Button> _inputKeyUp;
  engine::Ref<engine::Button> _inputKeyDown;
  engine::Ref<engine::Button> _inputKeyLeft;
  engine::Ref<engine::Button> _inputKeyRight;
  engine::Ref<engine::Button> _inputKeyJupmp;
  engine::Ref<engine::Button> _inputKeyShoot;
  engine::Ref<engine::Button> _inputKeyThrow;
  engine::Ref<engine::Button> _exit;
  /// The options screen: any component with a registered "Show" operation.
  engine::Ref<engine::Behaviour> _menuOptions;
  engine::Color _buttonWriteColor{1, 0.8f, 0.15f, 1};
  engine::Ref<UIButtonSelected> _escapeButton;
  /// Where a keyboard capture keeps the keys; without it nothing is kept.
  engine::Ref<Preferences::PrefDatasControls> _prefControls;

  engine::Ref<engine::Text> _keyboardUp;
  engine::Ref<engine::Text> _keyboardDown;
  engine::Ref<engine::Text> _keyboardLeft;
  engine::Ref<engine::Text> _keyboardRight;
  engine::Ref<engine::Text> _keyboardJupm;
  engine::Ref<engine::Text> _keyboardShoot;
  engine::Ref<engine::Text> _keybaordSwitch;
  engine::Ref<engine::Text> _controlJump;
  engine::Ref<engine::Text> _controlShoot;
  engine::Ref<engine::Text> _controlBreak;
  engine::Ref<engine::Animator> _anim;

 private:
  struct KeyEntry {
    engine::Ref<engine::Button>* button;
    engine::Ref<engine::Text>* label;
    Preferences::PrefDatasControls::Action action;
  };
  std::array<KeyEntry, 7> KeyEntries();
  std::array<engine::Ref<engine::Button>*, 3> ControlEntries();
  /// The label shows the bound key's name.
  void ShowBindings();
  void Bind(engine::Button* button, engine::KeyCode key);
  engine::Co ShowSequence();
  engine::Co HideSequence();
  engine::Co Exit();
  void ShowOptions();

  bool writing_ = false;
  bool navigationBefore_ = true;  // the event system's navigation before a keyboard capture
};

}  // namespace Vantor::Game::UI::MenuMain::Controls
