/*
 * Records which guns are owned as separate flags and lets a caller loop over the owned ones. The
 * flags are loaded on first use, and a purchase saves them together. The iterator walks a fixed
 * list of four kinds and asks the same getters as other callers, so starting a loop also loads the
 * record if needed.
 */
#include "vantor/Game/Preferences/PrefDatasSGuns.h"

#include "engine/core/Register.h"
#include "engine/prefs/PlayerPrefs.h"

namespace Vantor::Game::Preferences {
namespace {
const auto kEnum = engine::RegisterEnum<GunsType>(
    "GunsType", {{"turret", 0}, {"minigun", 1}, {"rocket", 2}, {"fire", 3}, {"laser", 4}});
const auto kReg = engine::Register<PrefDatasSGuns, PrefDatas>("PrefDatasSGuns")
                      .Field("_isBuyTurret", &PrefDatasSGuns::_isBuyTurret)
                      .Field("_isBuyMinigun", &PrefDatasSGuns::_isBuyMinigun)
                      .Field("_isBuyRocket", &PrefDatasSGuns::_isBuyRocket)
                      .Field("_isBuyFire", &PrefDatasSGuns::_isBuyFire)
                      .Field("_isBuyLaser", &PrefDatasSGuns::_isBuyLaser)
                      .Property("IsBuyTurret", &PrefDatasSGuns::IsBuyTurret)
                      .Property("IsBuyMinigun", &PrefDatasSGuns::IsBuyMinigun)
                      .Property("IsBuyRocket", &PrefDatasSGuns::IsBuyRocket)
                      .Property("IsBuyFire", &PrefDatasSGuns::IsBuyFire);

// The order of iteration, which is not that of the enumeration: with turret and minigun owned, the
// minigun comes first. The iterator's step_ is an index into this list, and 4 means the end.
constexpr GunsType kOrder[4] = {GunsType::fire, GunsType::minigun, GunsType::turret, GunsType::rocket};
}  // namespace

void PrefDatasSGuns::Load() {
  using engine::PlayerPrefs;
  // Set before the reads, so the getters do not load again; only a direct call to Load reads the
  // store anew.
  isLoaded = true;
  _isBuyTurret = PlayerPrefs::GetInt("_isBuyTurret") > 0;
  _isBuyMinigun = PlayerPrefs::GetInt("_isBuyMinigun") > 0;
  _isBuyRocket = PlayerPrefs::GetInt("_isBuyRocket") > 0;
  _isBuyFire = PlayerPrefs::GetInt("_isBuyFire") > 0;
}

void PrefDatasSGuns::Save() {
  using engine::PlayerPrefs;
  // One transaction: the store gets every field of the record or none.
  PlayerPrefs::Batch([&] {
    // Load treats any number above 0 as owned, so 1 and 0 come back as the same flags.
    PlayerPrefs::SetInt("_isBuyTurret", _isBuyTurret ? 1 : 0);
    PlayerPrefs::SetInt("_isBuyMinigun", _isBuyMinigun ? 1 : 0);
    PlayerPrefs::SetInt("_isBuyRocket", _isBuyRocket ? 1 : 0);
    PlayerPrefs::SetInt("_isBuyFire", _isBuyFire ? 1 : 0);
  });
}

bool PrefDatasSGuns::IsBuyTurret() {
  if (!isLoaded) Load();
  return _isBuyTurret;
}
bool PrefDatasSGuns::IsBuyMinigun() {
  if (!isLoaded) Load();
  return _isBuyMinigun;
}
bool PrefDatasSGuns::IsBuyRocket() {
  if (!isLoaded) Load();
  return _isBuyRocket;
}
bool PrefDatasSGuns::IsBuyFire() {
  if (!isLoaded) Load();
  return _isBuyFire;
}

bool PrefDatasSGuns::IsBuy(GunsType gun) {
  switch (gun) {
    case GunsType::turret:
      return IsBuyTurret();
    case GunsType::minigun:
      return IsBuyMinigun();
    default:
      return false;
  }
}

// Records ownership only; no coins are checked or taken here. Buying an owned gun again just saves
// the same flags.
void PrefDatasSGuns::Buy(GunsType gun) {
  // Other kinds leave before anything is loaded or saved, so the else branch below can only mean
  // the minigun.
  if (gun != GunsType::turret && gun != GunsType::minigun) return;
  // Load first, so the save cannot put the asset's flags over stored ones.
  if (!isLoaded) Load();
  if (gun == GunsType::turret)
    _isBuyTurret = true;
  else
    _isBuyMinigun = true;
  Save();
}

// With nothing owned the skip runs on to step 4, so the loop is over before it starts.
PrefDatasSGuns::Iterator PrefDatasSGuns::begin() {
  Iterator it(this, 0);
  it.SkipUnbought();
  return it;
}

// Valid only while step_ is below 4, the length of the list.
GunsType PrefDatasSGuns::Iterator::operator*() const { return kOrder[step_]; }

// The step off the current gun has to come first, since SkipUnbought stays where it is on an owned
// one.
PrefDatasSGuns::Iterator& PrefDatasSGuns::Iterator::operator++() {
  ++step_;
  SkipUnbought();
  return *this;
}

// Stops at the first owned gun at or after step_, or at 4. With minigun and rocket owned it stops
// at 1; the next increment tries turret at 2, passes it and stops at 3. The bound is tested before
// the list is read, so index 4 is never looked up.
void PrefDatasSGuns::Iterator::SkipUnbought() {
  // The flags are asked anew at each step, so a gun bought during a loop still appears if its
  // place has not been passed.
  auto bought = [this](GunsType g) {
    switch (g) {
      case GunsType::fire:
        return owner_->IsBuyFire();
      case GunsType::minigun:
        return owner_->IsBuyMinigun();
      case GunsType::turret:
        return owner_->IsBuyTurret();
      // Stands for the rocket, the one kind in kOrder without a case of its own.
      default:
        return owner_->IsBuyRocket();
    }
  };
  while (step_ < 4 && !bought(kOrder[step_])) ++step_;
}

}  // namespace Vantor::Game::Preferences
