/*
 * Plays the visual side of a knife page: a click flashes buyShow for a second, while ShowBuy and
 * ShowLock set and clear the gotIt mark.
 */
#include "vantor/Game/UI/MenuMain/Shop/UIKnife.h"

#include "engine/core/Register.h"

namespace Vantor::Game::UI::MenuMain::Shop {
namespace {
void Show(const engine::Ref<engine::GameObject>& go, bool value) {
  if (go) go->SetActive(value);
}
}  // namespace

void UIKnife::BClick() { StartCoroutine(FlashBuyShow()); }

// The wait suspends only this coroutine, so the menu keeps running while buyShow is visible. Each
// click starts a run of its own: with clicks at 0 s and 0.4 s, the first run switches buyShow off
// at 1 s.
engine::Co UIKnife::FlashBuyShow() {
  Show(buyShow, true);
  co_await engine::Seconds(1);
  Show(buyShow, false);
}

// The buy button gives way to the gotIt mark; ShowLock touches only the mark.
void UIKnife::ShowBuy() {
  if (bBuy) bBuy->gameObject()->SetActive(false);
  Show(gotIt, true);
}

void UIKnife::ShowLock() { Show(gotIt, false); }

namespace {
const auto kRegKnife = engine::Register<UIKnife, engine::Behaviour>("UIKnife")
                           .Field("price", &UIKnife::price)
                           .Field("bBuy", &UIKnife::bBuy)
                           .Field("txtPrice", &UIKnife::txtPrice)
                           .Field("gotIt", &UIKnife::gotIt)
                           .Field("buyShow", &UIKnife::buyShow)
                           .Method("BClick", &UIKnife::BClick)
                           .Method("ShowBuy", &UIKnife::ShowBuy)
                           .Method("ShowLock", &UIKnife::ShowLock)
                           .Property("attach", &UIKnife::attach);
}  // namespace

}  // namespace Vantor::Game::UI::MenuMain::Shop
