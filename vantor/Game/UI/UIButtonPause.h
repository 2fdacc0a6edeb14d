#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace Vantor::Game::UI {

/// The in-run pause button; it hides itself when the run ends.
class UIButtonPause : public engine::Behaviour {
 public:
  void Awake() override;
  void OnHideButton();

  engine::Ref<engine::Animator> anim;
};

}  // namespace Vantor::Game::UI
