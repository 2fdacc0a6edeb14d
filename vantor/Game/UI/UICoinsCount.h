/*
 * Declares the component that writes coin gains to the stored stats and reads the balance back for
 * display.
 */
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "vantor/Game/Preferences/PrefDatasGameStats.h"
#include "vantor/Game/Preferences/PrefDatasSocialCenter.h"

namespace Vantor::Game::UI {

/// The coin balance; flashes a notice when the balance has dropped.
class UICoinsCount : public engine::Behaviour {
 public:
  void Start() override;
  void OnCoinCount(int val);
  void AddCoin(int val);
  void OnRefresh();
  engine::Co FailCoinsShow();

  engine::Ref<engine::Text> _txt;
  engine::Ref<engine::GameObject> _failCoins;
  engine::Ref<Preferences::PrefDatasGameStats> _prefStats;
  engine::Ref<Preferences::PrefDatasSocialCenter> prefSocial;
  // Balance at the last OnRefresh. AddCoin leaves it alone, so gains in between enter the
  // comparison at the next refresh.
  int _lastValue = 0;
};

}  // namespace Vantor::Game::UI
