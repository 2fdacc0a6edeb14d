#pragma once
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "vantor/Game/UI/UIFade.h"

namespace Vantor::Game::UI {

/// The in-run pause menu: showing it stops game time, resume starts it
/// again once the panel is hidden, and the menu button leaves (once) for
/// the menu scene through the fade and the loader.
class UIPause : public engine::Behaviour {
 public:
  void Awake() override;
  void OnShow();
  void OnHide();

  engine::Ref<engine::GameObject> panel;
  engine::Ref<engine::Button> _retry;
  engine::Ref<engine::Button> _menu;
  engine::Ref<engine::GameObject> _loader;
  engine::Vec3 _loaderPostion{0};
  std::string _loaderSceneName;
  engine::Ref<engine::Animator> _anim;
  engine::Ref<UIFade> _fadeOut;
  bool isStartLoad = false;

 private:
  engine::Co ShowSequence();
  engine::Co HideSequence();
  void LoadMenu();
};

}  // namespace Vantor::Game::UI
