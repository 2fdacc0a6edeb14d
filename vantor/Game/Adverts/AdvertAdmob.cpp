/*
 * Keeps one interstitial ad on hand and shows it on request or on a counted share of calls. Start
 * launches a coroutine that asks for an ad at a fixed interval, and a request changes nothing
 * while one is held. A failed load or a closed ad drops the current one, which leaves room for the
 * next pass to create another. The call counter is kept in PlayerPrefs rather than in the
 * component.
 */
#include "vantor/Game/Adverts/AdvertAdmob.h"

#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/PlatformServices.h"
#include "vantor/Game/Utils.h"

// A release build passes the real ids (-DVANTOR_ADMOB_UNIT_ID_INTERSTITIAL=...).
#ifndef VANTOR_ADMOB_UNIT_ID_BANNER
#define VANTOR_ADMOB_UNIT_ID_BANNER "ca-app-pub-0000000000000000/0000000001"
#endif
#ifndef VANTOR_ADMOB_UNIT_ID_INTERSTITIAL
#define VANTOR_ADMOB_UNIT_ID_INTERSTITIAL "ca-app-pub-0000000000000000/0000000002"
#endif

namespace Vantor::Game::Adverts {

std::string AdvertAdmob::UnitIdBaner = VANTOR_ADMOB_UNIT_ID_BANNER;
std::string AdvertAdmob::UnitIdInterstitial = VANTOR_ADMOB_UNIT_ID_INTERSTITIAL;

engine::AdvertClient& AdvertAdmob::Adverts() const {
  return world()->System<engine::PlatformServices>().Adverts();
}

void AdvertAdmob::Start() {
  // A copy that removes itself lives until the end of its first frame.
  if (instance() != this) return;
  // The game's draws share this seed; a run seeded on purpose keeps its own.
  Utils::FirstSeed();
  interstitial = nullptr;
  if (!engine::IsAdUnitId(UnitIdInterstitial)) {
    engine::Log::Error(
        engine::Format("[AdvertAdmob] the interstitial ad unit id [{0}] is not of the form ca-app-pub-<16 "
                       "digits>/<10 digits>",
                       UnitIdInterstitial));
    // With a malformed id the refill loop never starts.
    return;
  }
  StartCoroutine(LoadInterstitial());
}

void AdvertAdmob::OnDestroy() { DestroyInterstitial(); }

// Has no exit of its own: each pass fills an empty slot, then waits kRefillSeconds, so a dropped
// ad is replaced on the next pass, not at once.
engine::Co AdvertAdmob::LoadInterstitial() {
  for (;;) {
    RequestInterstitial();
    co_await engine::Seconds(kRefillSeconds);
  }
}

void AdvertAdmob::RequestInterstitial() {
  // A held ad counts even while it is still loading, so a slow load is not restarted.
  if (interstitial) return;
  DestroyInterstitial();
  interstitial = Adverts().CreateInterstitial(UnitIdInterstitial);
  if (!interstitial) return;
  // The handlers are attached before LoadAd so that no result of the load can be missed.
  adLoaded_ = interstitial->adLoaded.Subscribe([this] { AdLoaded(); });
  adOpening_ = interstitial->adOpening.Subscribe([this] { AdOpened(); });
  adFailedToLoad_ =
      interstitial->adFailedToLoad.Subscribe([this](const engine::AdError& e) { AdFailedToLoad(e); });
  adClosed_ = interstitial->adClosed.Subscribe([this] { AdClosed(); });
  interstitial->LoadAd(engine::AdRequest{});
}

void AdvertAdmob::DestroyInterstitial() {
  if (interstitial) {
    // The subscriptions go first because their handlers capture this and lead back here.
    adLoaded_.Reset();
    adOpening_.Reset();
    adFailedToLoad_.Reset();
    adClosed_.Reset();
    interstitial->Destroy();
  }
  interstitial = nullptr;
}

void AdvertAdmob::AdLoaded() {}
void AdvertAdmob::AdOpened() {}
void AdvertAdmob::AdFailedToLoad(const engine::AdError& error) {
  (void)error;  // dropped; the next refill tries again
  DestroyInterstitial();
}
void AdvertAdmob::AdClosing() { DestroyInterstitial(); }
void AdvertAdmob::AdClosed() { DestroyInterstitial(); }

void AdvertAdmob::ShowInterstitialNow() {
  // An ad that is absent or still loading is skipped without waiting.
  if (interstitial && interstitial->IsLoaded()) interstitial->Show();
}

void AdvertAdmob::ShowInterstitialNextLevel() {
  const int range = displayAdmobRange;
  if (range < 0) {
    // (count + 1) mod (range + 1) has no meaning here (and divides by zero at -1).
    engine::Log::Error(engine::Format(
        "[AdvertAdmob.ShowInterstitialNextLevel] displayAdmobRange must not be negative [{0}]", range));
    return;
  }
  // Wide enough that a damaged stored value cannot overflow.
  int64_t count = engine::PlayerPrefs::GetInt(kCountKey, 0);
  // With a range of 3, a stored 0 steps to 1, 2, 3; the call that reads 3 shows the ad and stores
  // (4 + 1) % 4 = 1. The counter moves on even if no ad was ready.
  if (count == range) {
    ShowInterstitialNow();
    count += 1;
  }
  engine::PlayerPrefs::SetInt(kCountKey, static_cast<int>((count + 1) % (int64_t{range} + 1)));
}

namespace {
const auto kReg =
    engine::Register<AdvertAdmob, Singleton::SingleDontDestroy<AdvertAdmob>, engine::Behaviour>("AdvertAdmob")
        .Field("displayAdmobRange", &AdvertAdmob::displayAdmobRange)
        .Method("ShowInterstitialNow", &AdvertAdmob::ShowInterstitialNow)
        .Method("ShowInterstitialNextLevel", &AdvertAdmob::ShowInterstitialNextLevel)
        .Method("RequestInterstitial", &AdvertAdmob::RequestInterstitial)
        .Method("DestroyInterstitial", &AdvertAdmob::DestroyInterstitial)
        .Method("AdLoaded", &AdvertAdmob::AdLoaded)
        .Method("AdOpened", &AdvertAdmob::AdOpened)
        .Method("AdClosing", &AdvertAdmob::AdClosing)
        .Method("AdClosed", &AdvertAdmob::AdClosed);
}  // namespace

}  // namespace Vantor::Game::Adverts
