/*
 * Sets the "hide" flag on the Animator that Awake finds on the same object; with no Animator
 * there, the call does nothing.
 */
#include "vantor/Game/UI/UIButtonPause.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"

namespace Vantor::Game::UI {

void UIButtonPause::Awake() { anim = GetComponent<engine::Animator>(); }

void UIButtonPause::OnHideButton() {
  if (anim) anim->SetBool("hide", true);
}

namespace {
const auto kReg = engine::Register<UIButtonPause, engine::Behaviour>("UIButtonPause")
                      .Method("OnHideButton", &UIButtonPause::OnHideButton);
}  // namespace

}  // namespace Vantor::Game::UI
