#pragma once
#include <string>

#include "vantor/Game/Preferences/PrefDatas.h"

namespace Vantor::Game::Preferences {

/// The bought shop items.
class PrefDatasSItems : public PrefDatas {
 public:
  enum class Product { SmallAmmo = 0, MediumAmmo = 1, LargeAmmoBox = 2, BarrelHeatsink = 3, HandBreak = 4 };

  bool _isBuySmallAmmoBox = false;
  bool _isBuyMediumAmmoBox = false;
  bool _isBuyLargeAmmoBox = false;
  bool _isBuyBarrelHeatsink = false;
  bool _isBuyHandBreak = false;

  std::string Key() const override { return "PrefDatas_shop_items"; }
  void Save() override;
  void Load() override;

  bool IsBuySmallAmmoBox();
  bool IsBuyMediumAmmoBox();
  bool IsBuyLargeAmmoBox();
  bool IsBuyBarrelHeatsink();
  bool IsBuyHandBreak();
  /// The flag of the product; false for a value outside the enumeration.
  bool IsBuy(Product val);
  /// Sets the product's flag and saves; a value outside the enumeration changes nothing.
  void Buy(Product val);

 private:
  bool* Flag(Product val);
};

}  // namespace Vantor::Game::Preferences
