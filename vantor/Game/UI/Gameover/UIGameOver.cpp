/*
 * Runs the game-over screen from being shown to being left. OnShow fills in the hit count and
 * updates the statistics; a click on retry or menu goes to Leave, which waits for the screen fade
 * to finish before it creates a loader and starts the next scene.
 */
#include "vantor/Game/UI/Gameover/UIGameOver.h"

#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/Text.h"
#include "engine/core/World.h"
#include "engine/rx/UiStreams.h"
#include "engine/ui/EventSystem.h"
#include "vantor/Game/Adverts/AdvertAdmob.h"
#include "vantor/Game/Loader/LoaderUnit.h"

namespace Vantor::Game::UI {

void UIGameOver::Awake() {
  // Both buttons are optional. Each subscription is tied to its own button through AddTo.
  if (_retry)
    engine::rx::Clicks(_retry.get()).Subscribe([this](const engine::rx::Unit&) { Leave(true); }).AddTo(_retry.get());
  if (_menu)
    engine::rx::Clicks(_menu.get()).Subscribe([this](const engine::rx::Unit&) { Leave(false); }).AddTo(_menu.get());
  // _options does nothing on this screen.
}

void UIGameOver::Leave(bool retry) {
  if (leaving_) return;
  if (!_fadeOut) {
    engine::Log::Error(engine::Format("[UIGameOver] {0}: the screen fade is missing", name()));
    return;
  }
  // Set only after the fade is known to exist, so a failed attempt does not block later clicks.
  // Nothing in this class resets it.
  leaving_ = true;
  // The rest happens when the fade reports its end. retry is captured by value because Leave has
  // returned by then.
  _fadeOut->OnFadeOutObservable().Subscribe([this, retry](UIFade*) {
    if (retry)
      if (auto* adverts = Adverts::AdvertAdmob::instance()) adverts->ShowInterstitialNextLevel();
    auto* loader = Loader::LoaderUnit::CreateFrom(*this, _loader.get(), _loaderPostion);
    if (!loader) return;
    // Retry reloads whichever scene is active, so only the way to the menu depends on
    // _loaderSceneName.
    if (retry)
      loader->LoadScene(world()->activeSceneName(), false);
    else
      loader->LoadScene(_loaderSceneName, true);
  });
}

// Meant to run once per game over: every call passes the current hit count to the all-time total
// again.
void UIGameOver::OnShow() {
  gameObject()->SetActive(true);
  // Preselects retry, so the screen starts with a selected button.
  if (_retry) world()->System<engine::EventSystem>().SetSelectedGameObject(_retry->gameObject());
  if (!_gameStats) {
    engine::Log::Error(engine::Format("[UIGameOver] {0}: the statistics record is missing", name()));
    return;
  }
  if (_bestCount) _bestCount->SetText(std::to_string(_gameStats->CountHits()));
  _gameStats->AddToAllHist(_gameStats->HitCountCurrent());
}

void UIGameOver::OnHide() { gameObject()->SetActive(false); }

namespace {
const auto kReg = engine::Register<UIGameOver, engine::Behaviour>("UIGameOver")
                      .Field("_retry", &UIGameOver::_retry)
                      .Field("_menu", &UIGameOver::_menu)
                      .Field("_options", &UIGameOver::_options)
                      .Field("_bestCount", &UIGameOver::_bestCount)
                      .Field("_loader", &UIGameOver::_loader)
                      .Field("_loaderPostion", &UIGameOver::_loaderPostion)
                      .Field("_loaderSceneName", &UIGameOver::_loaderSceneName)
                      .Field("_fadeOut", &UIGameOver::_fadeOut)
                      .Field("_gameStats", &UIGameOver::_gameStats)
                      .Method("OnShow", &UIGameOver::OnShow)
                      .Method("OnHide", &UIGameOver::OnHide);
}  // namespace

}  // namespace Vantor::Game::UI
