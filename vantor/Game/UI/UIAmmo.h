#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace Vantor::Game::UI {

/// The ammunition count of the shown gun.
class UIAmmo : public engine::Behaviour {
 public:
  /// The displayed count; 0 when the text is not a number.
  int AmmoCount() const;
  void SetAmmoCount(int value);
  void ShowHide(bool val);

  engine::Ref<engine::Text> _txt;
  engine::Ref<engine::Animator> _anim;
};

}  // namespace Vantor::Game::UI
