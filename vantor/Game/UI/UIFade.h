#pragma once
#include <memory>
#include <optional>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Subscription.h"

namespace Vantor::Game::UI {

/// The screen fade used before a scene change from a menu. The first read of
/// OnFadeOutObservable starts the fade-out; the stream emits this UIFade
/// once the screen is covered (the animator reached "On") and completes.
class UIFade : public engine::Behaviour {
 public:
  engine::rx::Observable<UIFade*> OnFadeOutObservable();
  engine::Co IsFadeOut();

  engine::Ref<engine::Animator> _anim;

 private:
  std::optional<engine::rx::Subject<UIFade*>> _onFadeOut;
  engine::rx::Subscription fadeRun_;
};

}  // namespace Vantor::Game::UI
