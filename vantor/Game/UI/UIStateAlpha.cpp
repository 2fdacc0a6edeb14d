#include "vantor/Game/UI/UIStateAlpha.h"

#include <algorithm>

#include "engine/core/Register.h"

namespace Vantor::Game::UI {

void UIStateAlpha::LateUpdate() {
  if (!_anim || !_group) return;
  engine::AnimatorStateInfo info = _anim->GetCurrentAnimatorStateInfo(0);
  if (info.name != current_) {
    current_ = info.name;
    from_ = _group->alpha();
  }
  for (const StateAlpha& s : states) {
    if (s.state != info.name) continue;
    float t = info.length > 0 ? std::clamp(info.normalizedTime, 0.0f, 1.0f) : 1.0f;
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
