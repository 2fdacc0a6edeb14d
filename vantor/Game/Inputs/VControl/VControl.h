#pragma once
#include "engine/core/Ref.h"
#include "vantor/Game/Inputs/VControl/VButton.h"
#include "vantor/Game/Singleton/SingleDontDestroy.h"

namespace Vantor::Game::Inputs::VControl {

/// The scene's set of on-screen buttons, by role (one per scene).
class VControl : public Singleton::SingleTemp<VControl> {
 public:
  /// Takes the buttons from the direct children; a later child of the same
  /// type replaces an earlier one.
  void Start() override;

  engine::Ref<VButton> buttonLeft;
  engine::Ref<VButton> buttonRight;
  engine::Ref<VButton> buttonFire;
  engine::Ref<VButton> buttonJump;
  engine::Ref<VButton> buttonThrow;
};

}  // namespace Vantor::Game::Inputs::VControl
