#pragma once
#include "engine/audio/AudioSource.h"
#include "vantor/Game/Preferences/GunsType.h"
#include "vantor/Game/Preferences/PrefDatasSGuns.h"
#include "vantor/Game/UI/MenuMain/Shop/UIShopPage.h"

namespace Vantor::Game::UI::MenuMain::Shop {

/// A gun page of the shop; a click buys only while the gun can be bought.
class UIGun : public UIShopPage {
 public:
  bool IsBought() override { return _prefGuns && _prefGuns->IsBuy(_type); }

  Preferences::GunsType _type = Preferences::GunsType::turret;
  engine::Ref<engine::Text> _price;
  engine::Ref<engine::GameObject> _imgShow;
  engine::Ref<engine::AudioSource> _soundBuy;
  engine::Ref<Preferences::PrefDatasSGuns> _prefGuns;

 protected:
  void Record() override;
  void PlayBought() override;
  engine::Text* PriceLabel() const override { return _price.get(); }
  engine::GameObject* CanBuyMarker() const override { return _imgShow.get(); }
  bool PassesClick() override { return CanBuy(); }
};

}  // namespace Vantor::Game::UI::MenuMain::Shop
