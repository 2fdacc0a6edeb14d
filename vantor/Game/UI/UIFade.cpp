/*
 * Plays the fade-out once and publishes its end as a stream that all callers share.
 */
#include "vantor/Game/UI/UIFade.h"

#include "engine/core/Register.h"
#include "engine/rx/FromCoroutine.h"

namespace Vantor::Game::UI {

engine::rx::Observable<UIFade*> UIFade::OnFadeOutObservable() {
  if (!_onFadeOut) {
    // The subject must exist before the coroutine starts, because the completion callback below
    // dereferences it.
    _onFadeOut.emplace();
    fadeRun_ = engine::rx::FromCoroutine(this, [this] { return IsFadeOut(); })
                   .Subscribe([](const engine::rx::Unit&) {},
                              [this] {
                                _onFadeOut->OnNext(this);
                                _onFadeOut->OnCompleted();
                              });
  }
  return _onFadeOut->AsObservable();
}

engine::Co UIFade::IsFadeOut() {
  if (_anim) _anim->SetBool("out", true);
  // Without an animator the wait ends at once, so the stream still emits and a scene change
  // waiting on it goes ahead.
  co_await engine::Until([this] { return !_anim || _anim->GetCurrentStateName(0) == "On"; });
}

namespace {
const auto kReg = engine::Register<UIFade, engine::Behaviour>("UIFade").Field("_anim", &UIFade::_anim);
}  // namespace

}  // namespace Vantor::Game::UI
