/*
 * Adds coin gains to the stored stats, then reads the balance back and passes it to the label and
 * the social center data. A refresh takes the same path with a gain of 0, so it redraws without
 * adding. It then compares the balance with the one from the previous refresh to decide on the
 * notice.
 */
#include "vantor/Game/UI/UICoinsCount.h"

#include "engine/core/Register.h"

namespace Vantor::Game::UI {

void UICoinsCount::Start() {
  if (_prefStats) _lastValue = _prefStats->CountCoins();
  OnRefresh();
}

void UICoinsCount::OnCoinCount(int val) { AddCoin(val); }

void UICoinsCount::AddCoin(int val) {
  if (!_prefStats) return;
  // A zero or negative amount changes nothing in the store but still redraws the balance.
  if (val > 0) _prefStats->AddCoins(val);
  int balance = _prefStats->CountCoins();
  if (_txt) _txt->SetText(std::to_string(balance));
  if (prefSocial) prefSocial->CountCoins(balance);
}

void UICoinsCount::OnRefresh() {
  AddCoin(0);
  if (!_prefStats) return;
  int balance = _prefStats->CountCoins();
  // With 100 at the last refresh and 70 now, the notice shows and 70 becomes the new baseline.
  if (balance < _lastValue) StartCoroutine(FailCoinsShow());
  _lastValue = balance;
}

engine::Co UICoinsCount::FailCoinsShow() {
  if (_failCoins) _failCoins->SetActive(true);
  co_await engine::Seconds(1);
  if (_failCoins) _failCoins->SetActive(false);
}

namespace {
const auto kReg = engine::Register<UICoinsCount, engine::Behaviour>("UICoinsCount")
                      .Field("_txt", &UICoinsCount::_txt)
                      .Field("_failCoins", &UICoinsCount::_failCoins)
                      .Field("_prefStats", &UICoinsCount::_prefStats)
                      .Field("prefSocial", &UICoinsCount::prefSocial)
                      .Method("OnCoinCount", &UICoinsCount::OnCoinCount)
                      .Method("AddCoin", &UICoinsCount::AddCoin)
                      .Method("OnRefresh", &UICoinsCount::OnRefresh);
}  // namespace

}  // namespace Vantor::Game::UI
