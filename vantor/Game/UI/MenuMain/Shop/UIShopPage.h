#pragma once
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "vantor/Game/Preferences/PrefDatasGameStats.h"
#include "vantor/MsgEvtAnswer.h"
#include "vantor/MsgEvtSend.h"

namespace Vantor::Game::UI::MenuMain::Shop {

/// What a gun page and an item page share: the product shown with its
/// price, bought and can-buy markers, arrows to the neighbouring pages, the
/// fade in and out, and buying through the records.
class UIShopPage : public engine::Behaviour {
 public:
  static constexpr float kFadeSeconds = 0.5f;

  void Awake() override;
  void Start() override;
  void OnEnable() override;

  void UIShow(std::function<void()> onShow = {});
  void UIHide(std::function<void()> onHide = {});
  void NextShow();
  /// Buys the product when it is not bought yet and the coins suffice.
  void OnBuy();
  /// Not bought yet and coins >= price.
  bool CanBuy();
  virtual bool IsBought() { return false; }

  int price = 1;
  engine::Ref<engine::GameObject> _weaponShow;
  engine::Ref<engine::GameObject> _gotIt;
  engine::Ref<Preferences::PrefDatasGameStats> _prefStats;
  engine::Ref<engine::GameObject> _arrowLeft;
  engine::Ref<engine::GameObject> _arrowRight;
  engine::Ref<engine::GameObject> _nextLeft;
  engine::Ref<engine::GameObject> _nextRight;
  engine::Ref<MsgEvtSend> _evtCoinsCount;
  engine::Ref<engine::Button> _uiButton;

 protected:
  /// Stores the purchase in the product's record.
  virtual void Record() {}
  virtual void PlayBought() {}
  virtual engine::Text* PriceLabel() const { return nullptr; }
  virtual engine::GameObject* CanBuyMarker() const { return nullptr; }
  /// Whether a click on the page's button reaches OnBuy.
  virtual bool PassesClick() { return true; }

 private:
  void Turn(engine::GameObject* next);
};

}  // namespace Vantor::Game::UI::MenuMain::Shop
