/*
 * Opens the statistics screen a fixed delay after a request. The coroutine waits, checks that the
 * screen exists, and passes its activation to the menu as the callback of the menu's fade-out;
 * without a menu it activates the screen directly.
 */
#include "vantor/Game/UI/MenuMain/Statistic/UIStatisticOpen.h"

#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/Text.h"
#include "vantor/Game/UI/MenuMain/Start/UIStart.h"

namespace Vantor::Game::UI::MenuMain::Statistic {

void UIStatisticOpen::Open() { StartCoroutine(AfterClick()); }

engine::Co UIStatisticOpen::AfterClick() {
  co_await engine::Seconds(kClickDelay);
  if (!_screen) {
    engine::Log::Error(engine::Format("[UIStatisticOpen] {0}: the statistics screen is missing", name()));
    co_return;
  }
  // The callback has its own Ref because it may run after this coroutine has ended.
  auto show = [screen = _screen] {
    if (screen) screen->SetActive(true);
  };
  if (_menuStart)
    _menuStart->UIHide(show);
  else
    show();
}

namespace {
const auto kReg = engine::Register<UIStatisticOpen, engine::Behaviour>("UIStatisticOpen")
                      .Field("_menuStart", &UIStatisticOpen::_menuStart)
                      .Field("_screen", &UIStatisticOpen::_screen)
                      .Method("Open", &UIStatisticOpen::Open);
}  // namespace

}  // namespace Vantor::Game::UI::MenuMain::Statistic
