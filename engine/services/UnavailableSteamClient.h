#pragma once
#include "engine/services/SteamClient.h"

namespace engine {

/// No Steam client on this machine: not initialised, every request refused,
/// every achievement unknown, no notification ever.
class UnavailableSteamClient : public SteamClient {
 public:
  bool IsInitialized() const override { return false; }
  uint32_t AppId() const override { return 0; }
  std::string PersonaName() const override { return {}; }
  bool RequestCurrentStats() override { return false; }
  bool GetAchievement(const std::string& apiName, bool& achieved) const override;
  std::string GetAchievementDisplayAttribute(const std::string& apiName,
                                             const std::string& key) const override;
  bool SetAchievement(const std::string& apiName) override;
  bool ClearAchievement(const std::string& apiName) override;
  bool StoreStats() override { return false; }
  void RunCallbacks() override {}
};

}  // namespace engine
