#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace Vantor::Game::UI::MenuMain::Options {
class UIOptions;
}

namespace Vantor::Game::UI::MenuMain::Credits {

/// The credits panel, opened from the options screen over it; its back
/// control (Escape) hands the focus and the options' controls back.
class UICredits : public engine::Behaviour {
 public:
  void Show(Options::UIOptions* from);
  void Escape();

  /// The options screen that opened the panel.
  engine::Ref<Options::UIOptions> sender;
};

}  // namespace Vantor::Game::UI::MenuMain::Credits
