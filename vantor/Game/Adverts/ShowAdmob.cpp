/*
 * Asks the AdvertAdmob instance to show its interstitial when this component starts, and does
 * nothing without an instance.
 */
#include "vantor/Game/Adverts/ShowAdmob.h"

#include "engine/core/Register.h"
#include "vantor/Game/Adverts/AdvertAdmob.h"

namespace Vantor::Game::Adverts {

void ShowAdmob::Start() {
  if (AdvertAdmob* adverts = AdvertAdmob::instance()) adverts->ShowInterstitialNow();
}

namespace {
const auto kReg = engine::Register<ShowAdmob, engine::Behaviour>("ShowAdmob");
}

}  // namespace Vantor::Game::Adverts
