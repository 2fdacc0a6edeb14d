/*
 * Supplies the gun's part of a purchase: once the base page has taken the coins, it enters the gun
 * type in the guns record and plays the sound.
 */
#include "vantor/Game/UI/MenuMain/Shop/UIGun.h"

#include "engine/core/Register.h"

namespace Vantor::Game::UI::MenuMain::Shop {

void UIGun::Record() {
  if (_prefGuns) _prefGuns->Buy(_type);
}

// Without a sound source the purchase still goes through, silently.
void UIGun::PlayBought() {
  if (_soundBuy) _soundBuy->Play();
}

namespace {
const auto kReg = engine::Register<UIGun, UIShopPage>("UIGun")
                      .Field("_type", &UIGun::_type)
                      .Field("_price", &UIGun::_price)
                      .Field("_imgShow", &UIGun::_imgShow)
                      .Field("_soundBuy", &UIGun::_soundBuy)
                      .Field("_prefGuns", &UIGun::_prefGuns)
                      .Property("IsBought", &UIGun::IsBought);
}  // namespace

}  // namespace Vantor::Game::UI::MenuMain::Shop
