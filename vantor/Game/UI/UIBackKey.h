#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Button.h"

namespace Vantor::Game::UI {

/// The back key of a screen (Escape, a gamepad's back or start button):
/// clicks the first of its buttons that a player could click now (active,
/// interactable, visible and on the screen), such as resume, then pause.
class UIBackKey : public engine::Behaviour {
 public:
  void Update() override;
  /// The first button a player could click now, or nullptr.
  engine::Button* Usable() const;

  /// Escape, a gamepad's B and its start button.
  std::vector<engine::KeyCode> keys{engine::KeyCode::Escape, engine::KeyCode::JoystickButton1,
                                    engine::KeyCode::JoystickButton6};
  std::vector<engine::Ref<engine::Button>> _buttons;
};

}  // namespace Vantor::Game::UI
