#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Vantor::Game::UI::MenuMain::Shop {

/// A knife page's look only: nothing is bought or stored through it.
class UIKnife : public engine::Behaviour {
 public:
  void BClick();
  void ShowBuy();
  void ShowLock();
  bool attach() const { return false; }
  void SetAttach(bool) {}

  int price = 1;
  engine::Ref<engine::Button> bBuy;
  engine::Ref<engine::Text> txtPrice;
  engine::Ref<engine::GameObject> gotIt;
  engine::Ref<engine::GameObject> buyShow;

 private:
  engine::Co FlashBuyShow();
};

}  // namespace Vantor::Game::UI::MenuMain::Shop
