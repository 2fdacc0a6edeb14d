#pragma once
#include "engine/services/AdvertClient.h"

namespace engine {

/// No advert network: adverts can be created but never load, so nothing is
/// ever shown and no notification comes.
class UnavailableAdvertClient : public AdvertClient {
 public:
  std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
  void RunCallbacks() override {}
};

}  // namespace engine
