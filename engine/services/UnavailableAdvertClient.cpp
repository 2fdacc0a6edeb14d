/*
 * Hands out interstitials that do nothing: a caller gets a non-null object that keeps its ad unit
 * id, takes each call without effect and reports that it is not loaded.
 */
#include "engine/services/UnavailableAdvertClient.h"

namespace engine {

namespace {
class InertInterstitial : public InterstitialAd {
 public:
  explicit InertInterstitial(std::string id) : id_(std::move(id)) {}
  const std::string& AdUnitId() const override { return id_; }
  void LoadAd(const AdRequest& request) override { (void)request; }
  bool IsLoaded() const override { return false; }
  void Show() override {}
  void Destroy() override {}

 private:
  std::string id_;
};
}  // namespace

std::shared_ptr<InterstitialAd> UnavailableAdvertClient::CreateInterstitial(const std::string& adUnitId) {
  return std::make_shared<InertInterstitial>(adUnitId);
}

}  // namespace engine
