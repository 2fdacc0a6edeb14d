#pragma once
// The Steam achievements of the running user. When Steam runs, the manager
// asks for the user's stats, builds one Achievement per known entry of the
// name table from the answer, and forwards unlock and clear requests to
// Steam in batches once per second. Without Steam it does nothing at all.
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "engine/services/Notification.h"
#include "engine/services/SteamClient.h"
#include "vantor/Game/Singleton/SingleDontDestroy.h"

namespace engine {
class PlatformServices;
}

namespace Vantor::Game::SteamAchievements {

class Achievement;

class SteamAchieveManager : public Singleton::SingleDontDestroy<SteamAchieveManager> {
 public:
  /// Two families: "Hunt" (0..24, 48..55) for kills, "Road" (25..47, 56..63)
  /// for driving, coins and purchases.
  enum class AchieveNames {
    HuntFirstBlood = 0,
    HuntZombies10 = 1,
    HuntZombies50 = 2,
    HuntZombies100 = 3,
    HuntZombies250 = 4,
    HuntZombies500 = 5,
    HuntZombies1000 = 6,
    HuntZombies2000 = 7,
    HuntZombies4000 = 8,
    HuntZombies8000 = 9,
    HuntBigZombie = 10,
    HuntBigZombies10 = 11,
    HuntBigZombies50 = 12,
    HuntTurretKills = 13,
    HuntMinigunKills = 14,
    HuntRocketKills = 15,
    HuntFireKills = 16,
    HuntLaserKills = 17,
    HuntKnifeKills = 18,
    HuntCrushKills = 19,
    HuntExplosionKills = 20,
    HuntRoundHits50 = 21,
    HuntRoundHits100 = 22,
    HuntRoundHits200 = 23,
    HuntRoundHits500 = 24,
    RoadFirstRun = 25,
    RoadMinutes1 = 26,
    RoadMinutes5 = 27,
    RoadMinutes10 = 28,
    RoadMinutes30 = 29,
    RoadHours1 = 30,
    RoadHours5 = 31,
    RoadEmptyMinutes4 = 32,
    RoadCoins100 = 33,
    RoadCoins500 = 34,
    RoadCoins1000 = 35,
    RoadCoins2000 = 36,
    RoadCoins5000 = 37,
    RoadGifts10 = 38,
    RoadGifts50 = 39,
    RoadAmmoCrates10 = 40,
    RoadHandBreak = 41,
    RoadHandBreak50 = 42,
    RoadHeatsink = 43,
    RoadBuyGun = 44,
    RoadAllGunsBought = 45,
    RoadWrecked = 46,
    RoadStuck = 47,
    HuntDesertCleaner = 48,
    HuntPortCleaner = 49,
    HuntRafineryCleaner = 50,
    HuntNoMiss = 51,
    HuntComboTen = 52,
    HuntLastBullet = 53,
    HuntOverheat = 54,
    HuntAllGuns = 55,
    RoadDesertFinish = 56,
    RoadPortFinish = 57,
    RoadRafineryFinish = 58,
    RoadRetries10 = 59,
    RoadRetries50 = 60,
    RoadLaserDeath = 61,
    RoadBlowDeath = 62,
    RoadTriggerDeath = 63,
  };
  static constexpr int kAchieveCount = 64;

  /// A pending unlock and what to call once it has been sent.
  struct UpdateAchieve {
    std::shared_ptr<Achievement> achievement;
    std::function<void()> action;
  };

  /// Seconds between two batches.
  inline static float TIME_COUNT = 1;

  /// Raised when an unlock is requested for an achievement that is not yet
  /// achieved, or not registered (Steam has not answered, or does not know it).
  engine::Event<AchieveNames> evtSetAchievement;

  /// The Steam API name of an enumerator; empty for a value outside the table.
  static std::string GetId(AchieveNames name);
  /// The enumerator's own name ("HuntFirstBlood"); the number for a value
  /// outside the table.
  static std::string NameOf(AchieveNames name);

  void Start() override;
  void Update() override;

  /// Waits one second, then requests the unlock without a callback.
  void OnWaitForAdd(AchieveNames name);
  /// Requests an unlock; `actionEvent` is called when the batch sends it.
  void OnAchieve(AchieveNames name, std::function<void()> actionEvent);
  /// Requests a clear at the next batch.
  void OnReset(std::shared_ptr<Achievement> achieve);
  /// False when not registered.
  bool IsAchieve(AchieveNames name) const;

  /// A new list of every registered achievement, in table order.
  std::vector<std::shared_ptr<Achievement>> allAchievements() const;

  /// The game id of the running app (set before the first frame).
  uint64_t gameId = 0;
  /// The Steam persona name.
  std::string userName;
  /// The stats request has been sent.
  bool requestStats = false;
  /// Game time of the next batch.
  double timeCount = 0;

 private:
  struct Entry {
    std::string name;  // the enumerator's name
    std::shared_ptr<Achievement> achievement;
  };
  engine::PlatformServices& Services() const;
  engine::SteamClient& Steam() const;
  std::shared_ptr<Achievement> Find(const std::string& name) const;
  void OnUserStatsReceived(const engine::UserStatsReceived& answer);
  engine::Co WaitForAdd(AchieveNames name);

  engine::Subscription userStatsReceived_;
  engine::Subscription userStatsStored_;
  engine::Subscription userAchievementStored_;
  bool connected_ = false;
  std::vector<Entry> achievements;  // by enumerator name, in registration order
  std::list<UpdateAchieve> currentAchieve;
  std::list<std::shared_ptr<Achievement>> resetAchieve;
};

}  // namespace Vantor::Game::SteamAchievements
