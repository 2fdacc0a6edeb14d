/*
 * Sets, once at Start, which equipment objects on the car are visible, from what the two
 * preference objects report as bought. Nothing is read again later, so a purchase made after Start
 * doesn't change the view.
 */
#include "vantor/Game/Car/ShowHide.h"

#include "engine/core/Register.h"
#include "vantor/Game/Preferences/PrefDatasSGuns.h"
#include "vantor/Game/Preferences/PrefDatasSItems.h"

namespace Vantor::Game::Car {

namespace {
void SetActive(const engine::Ref<engine::GameObject>& go, bool value) {
  if (go) go->SetActive(value);
}
}  // namespace

void ShowHide::Start() {
  // The two blocks are independent: a missing preference object leaves its own objects as the
  // scene set them.
  if (_prefGuns) {
    // The laser is not asked: it is never bought in the shop.
    bool anyGun = _prefGuns->IsBuyTurret() || _prefGuns->IsBuyMinigun() || _prefGuns->IsBuyRocket() ||
                  _prefGuns->IsBuyFire();
    // One owned gun is enough to hide the cover: with only the rocket bought, anyGun is true and
    // the cover gets false.
    SetActive(_cover, !anyGun);
  }
  if (_prefItems) {
    SetActive(_ammoSmall, _prefItems->IsBuySmallAmmoBox());
    SetActive(_ammoMedium, _prefItems->IsBuyMediumAmmoBox());
    SetActive(_ammoLarge, _prefItems->IsBuyLargeAmmoBox());
  }
}

namespace {
const auto kReg = engine::Register<ShowHide, engine::Behaviour>("ShowHide")
                      .Field("_prefGuns", &ShowHide::_prefGuns)
                      .Field("_prefItems", &ShowHide::_prefItems)
                      .Field("_cover", &ShowHide::_cover)
                      .Field("_ammoSmall", &ShowHide::_ammoSmall)
                      .Field("_ammoMedium", &ShowHide::_ammoMedium)
                      .Field("_ammoLarge", &ShowHide::_ammoLarge);
}  // namespace

}  // namespace Vantor::Game::Car
