/*
 * Answers each achievement call with a plain failure: false, or an empty string for display
 * attributes.
 */
#include "engine/services/UnavailableSteamClient.h"

namespace engine {

bool UnavailableSteamClient::GetAchievement(const std::string& apiName, bool& achieved) const {
  (void)apiName;
  // Written although the call fails, so a caller that ignores the result never reads an
  // uninitialised flag.
  achieved = false;
  return false;
}

std::string UnavailableSteamClient::GetAchievementDisplayAttribute(const std::string& apiName,
                                                                   const std::string& key) const {
  (void)apiName;
  (void)key;
  return {};
}

bool UnavailableSteamClient::SetAchievement(const std::string& apiName) {
  (void)apiName;
  return false;
}

bool UnavailableSteamClient::ClearAchievement(const std::string& apiName) {
  (void)apiName;
  return false;
}

}  // namespace engine
