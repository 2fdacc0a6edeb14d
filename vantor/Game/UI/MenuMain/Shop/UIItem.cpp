/*
 * Enters a paid-for item in the items record; the coin check, the payment and the marker changes
 * happen in the base page before Record is called.
 */
#include "vantor/Game/UI/MenuMain/Shop/UIItem.h"

#include "engine/core/Register.h"

namespace Vantor::Game::UI::MenuMain::Shop {

void UIItem::Record() {
  if (_prefItems) _prefItems->Buy(_product);
}

namespace {
const auto kReg = engine::Register<UIItem, UIShopPage>("UIItem")
                      .Field("_product", &UIItem::_product)
                      .Field("txtPrice", &UIItem::txtPrice)
                      .Field("_imgBuy", &UIItem::_imgBuy)
                      .Field("_prefItems", &UIItem::_prefItems)
                      .Property("IsBought", &UIItem::IsBought);
}  // namespace

}  // namespace Vantor::Game::UI::MenuMain::Shop
