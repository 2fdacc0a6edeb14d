/*
 * Runs the pause menu as two coroutines, one that shows the panel and one that hides it, each
 * waiting for the animator to reach a named state. Work that must follow an animation, such as
 * restarting time or moving focus, sits in the completion callback. Leaving for the menu goes
 * through the fade stream first, and the loader is created when that stream emits.
 */
#include "vantor/Game/UI/UIPause.h"

#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/Text.h"
#include "engine/core/World.h"
#include "engine/rx/FromCoroutine.h"
#include "engine/rx/UiStreams.h"
#include "engine/ui/EventSystem.h"
#include "vantor/Game/Loader/LoaderUnit.h"

namespace Vantor::Game::UI {

void UIPause::Awake() {
  // LoadMenu sets isStartLoad, so the filter drops further clicks and one load is started.
  if (_menu)
    engine::rx::Clicks(_menu.get())
        .Where([this](const engine::rx::Unit&) { return !isStartLoad; })
        .Subscribe([this](const engine::rx::Unit&) { LoadMenu(); })
        .AddTo(_menu.get());
  // Despite its name, this button resumes the run: it only hides the menu.
  if (_retry)
    engine::rx::Clicks(_retry.get()).Subscribe([this](const engine::rx::Unit&) { OnHide(); }).AddTo(_retry.get());
  // Runs the hide sequence directly rather than through OnHide, so the panel starts hidden and the
  // time scale is left as it is.
  StartCoroutine(HideSequence());
}

void UIPause::LoadMenu() {
  isStartLoad = true;
  if (!_fadeOut) {
    engine::Log::Error(engine::Format("[UIPause] {0}: the screen fade is missing", name()));
    return;
  }
  _fadeOut->OnFadeOutObservable().Subscribe([this](UIFade*) {
    if (auto* loader = Loader::LoaderUnit::CreateFrom(*this, _loader.get(), _loaderPostion))
      loader->LoadScene(_loaderSceneName, true);
  });
}

void UIPause::OnShow() {
  engine::rx::FromCoroutine(this, [this] { return ShowSequence(); })
      .Subscribe([](const engine::rx::Unit&) {},
                 [this] {
                   auto& events = world()->System<engine::EventSystem>();
                   // Clearing first means no old control keeps the focus when there is no resume
                   // button.
                   events.SetSelectedGameObject(nullptr);
                   if (_retry) events.SetSelectedGameObject(_retry->gameObject());
                 });
}

void UIPause::OnHide() {
  // Time restarts only on completion, so the game stays stopped while the panel is still closing.
  engine::rx::FromCoroutine(this, [this] { return HideSequence(); })
      .Subscribe([](const engine::rx::Unit&) {}, [this] { world()->time().timeScale = 1; });
}

engine::Co UIPause::ShowSequence() {
  // The panel goes on before its animation and, in HideSequence, off after it, so both transitions
  // can be seen.
  if (panel) panel->SetActive(true);
  if (_anim) _anim->SetBool("show", true);
  world()->time().timeScale = 0;
  // The animator runs on unscaled time, or this would never end.
  co_await engine::Until([this] { return !_anim || _anim->GetCurrentStateName(0) == "On"; });
}

engine::Co UIPause::HideSequence() {
  if (_anim) _anim->SetBool("show", false);
  co_await engine::Until([this] { return !_anim || _anim->GetCurrentStateName(0) == "Idle"; });
  if (panel) panel->SetActive(false);
}

namespace {
const auto kReg = engine::Register<UIPause, engine::Behaviour>("UIPause")
                      .Field("panel", &UIPause::panel)
                      .Field("_retry", &UIPause::_retry)
                      .Field("_menu", &UIPause::_menu)
                      .Field("_loader", &UIPause::_loader)
                      .Field("_loaderPostion", &UIPause::_loaderPostion)
                      .Field("_loaderSceneName", &UIPause::_loaderSceneName)
                      .Field("_anim", &UIPause::_anim)
                      .Field("_fadeOut", &UIPause::_fadeOut)
                      .Method("OnShow", &UIPause::OnShow)
                      .Method("OnHide", &UIPause::OnHide);
}  // namespace

}  // namespace Vantor::Game::UI
