#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace Vantor::Game::UI::MenuMain::Options {

class ResolutionOption;

/// Shows the resolution a chooser points at ("1280 x 720"), so that a
/// player sees where the arrows have taken it.
class UIResolutionText : public engine::Behaviour {
 public:
  void Update() override;

  engine::Ref<ResolutionOption> _option;
  engine::Ref<engine::Text> _text;
};

}  // namespace Vantor::Game::UI::MenuMain::Options
