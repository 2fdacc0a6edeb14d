/*
 * Fits the shared shop page to items by supplying the product, its record, its price label and its
 * marker.
 */
#pragma once
#include "vantor/Game/Preferences/PrefDatasSItems.h"
#include "vantor/Game/UI/MenuMain/Shop/UIShopPage.h"

namespace Vantor::Game::UI::MenuMain::Shop {

/// An item page of the shop (ammunition boxes, heat sink, hand brake).
class UIItem : public UIShopPage {
 public:
  // Without a record the item counts as not bought.
  bool IsBought() override { return _prefItems && _prefItems->IsBuy(_product); }

  Preferences::PrefDatasSItems::Product _product = Preferences::PrefDatasSItems::Product::SmallAmmo;
  engine::Ref<engine::Text> txtPrice;
  engine::Ref<engine::GameObject> _imgBuy;
  engine::Ref<Preferences::PrefDatasSItems> _prefItems;

 protected:
  // PassesClick and PlayBought keep their base versions, so each click reaches OnBuy, which checks
  // CanBuy itself, and no sound is played.
  void Record() override;
  engine::Text* PriceLabel() const override { return txtPrice.get(); }
  engine::GameObject* CanBuyMarker() const override { return _imgBuy.get(); }
};

}  // namespace Vantor::Game::UI::MenuMain::Shop
