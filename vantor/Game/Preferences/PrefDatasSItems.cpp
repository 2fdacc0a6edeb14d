/*
 * Keeps five purchase flags as integers in PlayerPrefs, each under a key spelled like its field.
 * Queries and purchases both reach a flag through Flag, which maps a product to its member, and
 * both load the record on first use, guarded by isLoaded. Buy then writes the whole record back,
 * so the members must hold the stored values before it saves. Apart from a Load that reads zero,
 * no method here clears a flag.
 */
#include "vantor/Game/Preferences/PrefDatasSItems.h"

#include "engine/core/Register.h"
#include "engine/prefs/PlayerPrefs.h"

namespace Vantor::Game::Preferences {
namespace {
using Items = PrefDatasSItems;
// These numbers repeat the values of Product in the header; a new product needs an entry in both,
// and a case in Flag.
const auto kEnum = engine::RegisterEnum<Items::Product>(
    "Product",
    {{"SmallAmmo", 0}, {"MediumAmmo", 1}, {"LargeAmmoBox", 2}, {"BarrelHeatsink", 3}, {"HandBreak", 4}});
const auto kReg = engine::Register<Items, PrefDatas>("PrefDatasSItems")
                      .Field("_isBuySmallAmmoBox", &Items::_isBuySmallAmmoBox)
                      .Field("_isBuyMediumAmmoBox", &Items::_isBuyMediumAmmoBox)
                      .Field("_isBuyLargeAmmoBox", &Items::_isBuyLargeAmmoBox)
                      .Field("_isBuyBarrelHeatsink", &Items::_isBuyBarrelHeatsink)
                      .Field("_isBuyHandBreak", &Items::_isBuyHandBreak)
                      .Property("IsBuySmallAmmoBox", &Items::IsBuySmallAmmoBox)
                      .Property("IsBuyMediumAmmoBox", &Items::IsBuyMediumAmmoBox)
                      .Property("IsBuyLargeAmmoBox", &Items::IsBuyLargeAmmoBox)
                      .Property("IsBuyBarrelHeatsink", &Items::IsBuyBarrelHeatsink)
                      .Property("IsBuyHandBreak", &Items::IsBuyHandBreak);
}  // namespace

void PrefDatasSItems::Load() {
  using engine::PlayerPrefs;
  // From here on queries trust the members, so a later change in the store shows up only after a
  // direct call to Load.
  isLoaded = true;
  // Any stored value above zero counts as bought; zero or a negative number does not.
  _isBuySmallAmmoBox = PlayerPrefs::GetInt("_isBuySmallAmmoBox") > 0;
  _isBuyMediumAmmoBox = PlayerPrefs::GetInt("_isBuyMediumAmmoBox") > 0;
  _isBuyLargeAmmoBox = PlayerPrefs::GetInt("_isBuyLargeAmmoBox") > 0;
  _isBuyBarrelHeatsink = PlayerPrefs::GetInt("_isBuyBarrelHeatsink") > 0;
  _isBuyHandBreak = PlayerPrefs::GetInt("_isBuyHandBreak") > 0;
}

void PrefDatasSItems::Save() {
  using engine::PlayerPrefs;
  // One transaction: the store gets every field of the record or none.
  PlayerPrefs::Batch([&] {
    PlayerPrefs::SetInt("_isBuySmallAmmoBox", _isBuySmallAmmoBox ? 1 : 0);
    PlayerPrefs::SetInt("_isBuyMediumAmmoBox", _isBuyMediumAmmoBox ? 1 : 0);
    PlayerPrefs::SetInt("_isBuyLargeAmmoBox", _isBuyLargeAmmoBox ? 1 : 0);
    PlayerPrefs::SetInt("_isBuyBarrelHeatsink", _isBuyBarrelHeatsink ? 1 : 0);
    PlayerPrefs::SetInt("_isBuyHandBreak", _isBuyHandBreak ? 1 : 0);
  });
}

bool* PrefDatasSItems::Flag(Product val) {
  switch (val) {
    case Product::SmallAmmo:
      return &_isBuySmallAmmoBox;
    case Product::MediumAmmo:
      return &_isBuyMediumAmmoBox;
    case Product::LargeAmmoBox:
      return &_isBuyLargeAmmoBox;
    case Product::BarrelHeatsink:
      return &_isBuyBarrelHeatsink;
    case Product::HandBreak:
      return &_isBuyHandBreak;
  }
  // Reached only by a value outside the enumeration, for example 5 cast to Product; IsBuy and Buy
  // both test for this null.
  return nullptr;
}

bool PrefDatasSItems::IsBuySmallAmmoBox() { return IsBuy(Product::SmallAmmo); }
bool PrefDatasSItems::IsBuyMediumAmmoBox() { return IsBuy(Product::MediumAmmo); }
bool PrefDatasSItems::IsBuyLargeAmmoBox() { return IsBuy(Product::LargeAmmoBox); }
bool PrefDatasSItems::IsBuyBarrelHeatsink() { return IsBuy(Product::BarrelHeatsink); }
bool PrefDatasSItems::IsBuyHandBreak() { return IsBuy(Product::HandBreak); }

// The pointer may be taken before the load because it addresses the member itself and so sees what
// Load assigns. An unknown product returns before the store is touched.
bool PrefDatasSItems::IsBuy(Product val) {
  bool* flag = Flag(val);
  if (!flag) return false;
  if (!isLoaded) Load();
  return *flag;
}

void PrefDatasSItems::Buy(Product val) {
  bool* flag = Flag(val);
  if (!flag) return;
  // Load first, so the save cannot put the asset's flags over stored ones.
  if (!isLoaded) Load();
  *flag = true;
  // Writes all five flags, also when this one was already set: buying MediumAmmo with only
  // SmallAmmo stored writes 1, 1, 0, 0, 0.
  Save();
}

}  // namespace Vantor::Game::Preferences
