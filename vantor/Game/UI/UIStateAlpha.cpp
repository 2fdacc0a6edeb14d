/*
 * Blends a canvas group's alpha towards the value listed for the current animator state. States
 * that are not listed leave the alpha alone, but input is still updated from it.
 */
#include "vantor/Game/UI/UIStateAlpha.h"

#include <algorithm>

#include "engine/core/Register.h"

namespace Vantor::Game::UI {

void UIStateAlpha::LateUpdate() {
  if (!_anim || !_group) return;
  // The name by reference: the state's other figures only for a state listed.
  const std::string& name = _anim->GetCurrentStateName(0);
  // The start alpha is taken once per state change, so a fade interrupted halfway continues
  // without a jump.
  if (name != current_) {
    current_ = name;
    from_ = _group->alpha();
  }
  for (const StateAlpha& s : states) {
    if (s.state != name) continue;
    const engine::AnimatorStateInfo info = _anim->GetCurrentAnimatorStateInfo(0);
    // A state without length goes straight to its target, and a looping state stays there after
    // its first pass.
    float t = info.length > 0 ? std::clamp(info.normalizedTime, 0.0f, 1.0f) : 1.0f;
    // From 0.2 to 1 at t = 0.5 this gives 0.6.
    _group->SetAlpha(t >= 1 ? s.alpha : from_ + (s.alpha - from_) * t);
    break;
  }
  bool visible = _group->alpha() > 0.01f;
  _group->SetInteractable(visible);
  _group->SetBlocksRaycasts(visible);
}

namespace {
const auto kRec = engine::Register<StateAlpha>("StateAlpha")
                      .Field("state", &StateAlpha::state)
                      .Field("alpha", &StateAlpha::alpha);
const auto kReg = engine::Register<UIStateAlpha, engine::Behaviour>("UIStateAlpha")
                      .Field("_anim", &UIStateAlpha::_anim)
                      .Field("_group", &UIStateAlpha::_group)
                      .Field("states", &UIStateAlpha::states);
}  // namespace

}  // namespace Vantor::Game::UI
