#pragma once
// The Steam user-statistics client as the game uses it: whether the client
// runs, the app and user, the current user's stats and achievements, and the
// three notifications. Implementations queue their notifications and deliver
// them from RunCallbacks, which PlatformServices calls once per frame, so
// handlers always run on the frame thread.
#include <cstdint>
#include <string>

#include "engine/services/Notification.h"

namespace engine {

enum class SteamResult { OK, Fail, NoConnection, Timeout, AccessDenied };

/// The game id of an app (the app id in the low 24 bits, type "app").
constexpr uint64_t GameIdOfApp(uint32_t appId) { return appId & 0xFFFFFFu; }

struct UserStatsReceived {
  uint64_t gameId = 0;
  SteamResult result = SteamResult::Fail;
  uint64_t steamIdUser = 0;
};

struct UserStatsStored {
  uint64_t gameId = 0;
  SteamResult result = SteamResult::Fail;
};

struct UserAchievementStored {
  uint64_t gameId = 0;
  std::string achievementName;
};

class SteamClient {
 public:
  virtual ~SteamClient() = default;

  /// False when no Steam client runs: then nothing else answers.
  virtual bool IsInitialized() const = 0;
  virtual uint32_t AppId() const = 0;
  virtual std::string PersonaName() const = 0;
  /// Asks for the current user's stats; true when the request was sent.
  /// The answer comes as userStatsReceived.
  virtual bool RequestCurrentStats() = 0;
  /// False when the achievement is unknown (or the stats have not arrived).
  virtual bool GetAchievement(const std::string& apiName, bool& achieved) const = 0;
  /// The display attribute "name" or "desc"; empty when unknown.
  virtual std::string GetAchievementDisplayAttribute(const std::string& apiName,
                                                     const std::string& key) const = 0;
  /// Changes the client's copy only; StoreStats sends the changes.
  virtual bool SetAchievement(const std::string& apiName) = 0;
  virtual bool ClearAchievement(const std::string& apiName) = 0;
  virtual bool StoreStats() = 0;
  /// Delivers the queued notifications (frame thread).
  virtual void RunCallbacks() = 0;

  Notification<UserStatsReceived> userStatsReceived;
  Notification<UserStatsStored> userStatsStored;
  Notification<UserAchievementStored> userAchievementStored;
};

}  // namespace engine
