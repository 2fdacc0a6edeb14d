#pragma once
// An in-process advert network for tests and for trying the game: loads
// answer after a set number of frames, fail on demand, and a shown advert
// closes after a set number of frames or when the script closes it.
#include <memory>
#include <string>
#include <vector>

#include "engine/services/AdvertClient.h"

namespace engine {

class FakeAdvertClient : public AdvertClient {
 public:
  FakeAdvertClient();
  ~FakeAdvertClient() override;

  // --- script ----------------------------------------------------------------
  /// A load answers at the frames-th RunCallbacks after it (at least 1).
  void SetLoadFrames(int frames);
  /// The next `count` loads fail with `error`.
  void FailLoads(int count, AdError error = {3, "No fill"});
  /// Every load fails until switched off again.
  void SetFailAllLoads(bool value);
  /// A shown advert closes by itself this many frames after it opened; 0
  /// leaves it on screen until CloseShown().
  void SetCloseFrames(int frames);
  /// The player closes every advert on screen (the notification follows at
  /// the next RunCallbacks).
  void CloseShown();

  // --- what the game did -------------------------------------------------------
  int CreatedCount() const;
  int LoadCount() const;
  int ShowCount() const;
  int DestroyCount() const;
  /// Adverts created and neither destroyed nor released.
  int LiveCount() const;
  /// Adverts on screen now.
  int ShowingCount() const;
  std::string LastAdUnitId() const;

  // --- AdvertClient ---------------------------------------------------------------
  std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
  void RunCallbacks() override;

  struct Shared;
  class FakeInterstitial;

 private:
  std::shared_ptr<Shared> shared_;
  std::vector<std::weak_ptr<FakeInterstitial>> ads_;
};

}  // namespace engine
