#pragma once
// Keeps one interstitial advert loaded in the background for the whole
// launch and shows it on request: every few retries after a game over, and
// wherever a ShowAdmob starts.
#include <memory>
#include <string>

#include "engine/core/Coroutine.h"
#include "engine/services/AdvertClient.h"
#include "vantor/Game/Singleton/SingleDontDestroy.h"

namespace engine {
class AdvertClient;
}

namespace Vantor::Game::Adverts {

class AdvertAdmob : public Singleton::SingleDontDestroy<AdvertAdmob> {
 public:
  /// Ad unit ids, build settings in the advert service's form
  /// ("ca-app-pub-" + 16-digit publisher number + "/" + 10-digit unit number).
  static std::string UnitIdBaner;
  static std::string UnitIdInterstitial;
  /// The preference key of the retry counter.
  static constexpr const char* kCountKey = "admob_count";
  /// Seconds between two refills of an empty advert slot.
  static constexpr float kRefillSeconds = 5;

  /// The counter value at which a retry shows the advert.
  int displayAdmobRange = 4;
  /// The advert slot: none, or one advert (loading, loaded or shown).
  std::shared_ptr<engine::InterstitialAd> interstitial;

  void Start() override;
  void OnDestroy() override;

  /// Shows the advert when one is loaded.
  void ShowInterstitialNow();
  /// Counts a retry and shows the advert when the count says so.
  void ShowInterstitialNextLevel();
  /// Fills an empty slot with a new advert and starts loading it.
  void RequestInterstitial();
  /// Empties the slot.
  void DestroyInterstitial();

  void AdLoaded();
  void AdOpened();
  void AdFailedToLoad(const engine::AdError& error);
  void AdClosing();
  void AdClosed();

 private:
  engine::AdvertClient& Adverts() const;
  engine::Co LoadInterstitial();

  engine::Subscription adLoaded_;
  engine::Subscription adOpening_;
  engine::Subscription adFailedToLoad_;
  engine::Subscription adClosed_;
};

}  // namespace Vantor::Game::Adverts
