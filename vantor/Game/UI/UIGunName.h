#pragma once
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Variant.h"
#include "vantor/SceneObjectEvent.h"

namespace Vantor::Game::UI {

/// The name plate of the shown gun; tapping it asks for a gun change.
class UIGunName : public engine::Behaviour {
 public:
  void Awake() override;
  /// Shows the first plate named like the gun (the payload's text).
  void ActiveName(const engine::Variant& gunName);
  void SetGunsNameShow(bool value);
  void OnChangeGun();

  engine::Ref<engine::Animator> _anims;
  std::vector<engine::Ref<engine::GameObject>> _gunsNames;
  engine::Ref<SceneObjectEvent> _eventChangeGun;
};

}  // namespace Vantor::Game::UI
