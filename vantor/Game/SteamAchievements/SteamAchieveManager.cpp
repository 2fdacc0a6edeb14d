/*
 * Queues achievement unlocks and resets and passes them to Steam in timed batches. Start
 * subscribes to Steam's answers, Update requests the user's stats until the request is accepted,
 * and the answer fills the achievements list that later lookups use. OnAchieve and OnReset only
 * add to the queues; Update empties them, changes the achievements and stores the stats once per
 * batch. Until the stats have arrived the list is empty, so a request finds nothing to queue,
 * though its event is still raised.
 */
#include "vantor/Game/SteamAchievements/SteamAchieveManager.h"

#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/services/PlatformServices.h"
#include "vantor/Game/SteamAchievements/Achievement.h"

namespace Vantor::Game::SteamAchievements {

namespace {

using A = SteamAchieveManager::AchieveNames;

// Ties an enumerator to its name, which is also the key in the achievements list, and to its id in
// Steam.
struct NameRow {
  A value;
  const char* name;
  const char* id;  // the Steam API name
};

// Rows in enumerator order; the short names after the family tag are the
// ones the Steam app was set up with.
constexpr NameRow kNames[] = {
    {A::HuntFirstBlood, "HuntFirstBlood", "ACHI_HUNT_FB"},
    {A::HuntZombies10, "HuntZombies10", "ACHI_HUNT_Z10"},
    {A::HuntZombies50, "HuntZombies50", "ACHI_HUNT_Z50"},
    {A::HuntZombies100, "HuntZombies100", "ACHI_HUNT_Z100"},
    {A::HuntZombies250, "HuntZombies250", "ACHI_HUNT_Z250"},
    {A::HuntZombies500, "HuntZombies500", "ACHI_HUNT_Z500"},
    {A::HuntZombies1000, "HuntZombies1000", "ACHI_HUNT_Z1K"},
    {A::HuntZombies2000, "HuntZombies2000", "ACHI_HUNT_Z2K"},
    {A::HuntZombies4000, "HuntZombies4000", "ACHI_HUNT_Z4K"},
    {A::HuntZombies8000, "HuntZombies8000", "ACHI_HUNT_Z8K"},
    {A::HuntBigZombie, "HuntBigZombie", "ACHI_HUNT_BZ1"},
    {A::HuntBigZombies10, "HuntBigZombies10", "ACHI_HUNT_BZ10"},
    {A::HuntBigZombies50, "HuntBigZombies50", "ACHI_HUNT_BZ50"},
    {A::HuntTurretKills, "HuntTurretKills", "ACHI_HUNT_TRT"},
    {A::HuntMinigunKills, "HuntMinigunKills", "ACHI_HUNT_MGN"},
    {A::HuntRocketKills, "HuntRocketKills", "ACHI_HUNT_RKT"},
    {A::HuntFireKills, "HuntFireKills", "ACHI_HUNT_FLM"},
    {A::HuntLaserKills, "HuntLaserKills", "ACHI_HUNT_LSR"},
    {A::HuntKnifeKills, "HuntKnifeKills", "ACHI_HUNT_KNF"},
    {A::HuntCrushKills, "HuntCrushKills", "ACHI_HUNT_CRS"},
    {A::HuntExplosionKills, "HuntExplosionKills", "ACHI_HUNT_EXP"},
    {A::HuntRoundHits50, "HuntRoundHits50", "ACHI_HUNT_R50"},
    {A::HuntRoundHits100, "HuntRoundHits100", "ACHI_HUNT_R100"},
    {A::HuntRoundHits200, "HuntRoundHits200", "ACHI_HUNT_R200"},
    {A::HuntRoundHits500, "HuntRoundHits500", "ACHI_HUNT_R500"},
    {A::RoadFirstRun, "RoadFirstRun", "ACHI_ROAD_FR"},
    {A::RoadMinutes1, "RoadMinutes1", "ACHI_ROAD_M1"},
    {A::RoadMinutes5, "RoadMinutes5", "ACHI_ROAD_M5"},
    {A::RoadMinutes10, "RoadMinutes10", "ACHI_ROAD_M10"},
    {A::RoadMinutes30, "RoadMinutes30", "ACHI_ROAD_M30"},
    {A::RoadHours1, "RoadHours1", "ACHI_ROAD_H1"},
    {A::RoadHours5, "RoadHours5", "ACHI_ROAD_H5"},
    {A::RoadEmptyMinutes4, "RoadEmptyMinutes4", "ACHI_ROAD_EM4"},
    {A::RoadCoins100, "RoadCoins100", "ACHI_ROAD_C100"},
    {A::RoadCoins500, "RoadCoins500", "ACHI_ROAD_C500"},
    {A::RoadCoins1000, "RoadCoins1000", "ACHI_ROAD_C1K"},
    {A::RoadCoins2000, "RoadCoins2000", "ACHI_ROAD_C2K"},
    {A::RoadCoins5000, "RoadCoins5000", "ACHI_ROAD_C5K"},
    {A::RoadGifts10, "RoadGifts10", "ACHI_ROAD_G10"},
    {A::RoadGifts50, "RoadGifts50", "ACHI_ROAD_G50"},
    {A::RoadAmmoCrates10, "RoadAmmoCrates10", "ACHI_ROAD_AC10"},
    {A::RoadHandBreak, "RoadHandBreak", "ACHI_ROAD_HB"},
    {A::RoadHandBreak50, "RoadHandBreak50", "ACHI_ROAD_HB50"},
    {A::RoadHeatsink, "RoadHeatsink", "ACHI_ROAD_HS"},
    {A::RoadBuyGun, "RoadBuyGun", "ACHI_ROAD_BG"},
    {A::RoadAllGunsBought, "RoadAllGunsBought", "ACHI_ROAD_ABG"},
    {A::RoadWrecked, "RoadWrecked", "ACHI_ROAD_WRK"},
    {A::RoadStuck, "RoadStuck", "ACHI_ROAD_STK"},
    {A::HuntDesertCleaner, "HuntDesertCleaner", "ACHI_HUNT_DSC"},
    {A::HuntPortCleaner, "HuntPortCleaner", "ACHI_HUNT_PTC"},
    {A::HuntRafineryCleaner, "HuntRafineryCleaner", "ACHI_HUNT_RFC"},
    {A::HuntNoMiss, "HuntNoMiss", "ACHI_HUNT_NMS"},
    {A::HuntComboTen, "HuntComboTen", "ACHI_HUNT_CMB"},
    {A::HuntLastBullet, "HuntLastBullet", "ACHI_HUNT_LBL"},
    {A::HuntOverheat, "HuntOverheat", "ACHI_HUNT_OVH"},
    {A::HuntAllGuns, "HuntAllGuns", "ACHI_HUNT_ALG"},
    {A::RoadDesertFinish, "RoadDesertFinish", "ACHI_ROAD_DSF"},
    {A::RoadPortFinish, "RoadPortFinish", "ACHI_ROAD_PTF"},
    {A::RoadRafineryFinish, "RoadRafineryFinish", "ACHI_ROAD_RFF"},
    {A::RoadRetries10, "RoadRetries10", "ACHI_ROAD_RT10"},
    {A::RoadRetries50, "RoadRetries50", "ACHI_ROAD_RT50"},
    {A::RoadLaserDeath, "RoadLaserDeath", "ACHI_ROAD_LSD"},
    {A::RoadBlowDeath, "RoadBlowDeath", "ACHI_ROAD_BLD"},
    {A::RoadTriggerDeath, "RoadTriggerDeath", "ACHI_ROAD_TRD"},
};
// Checks only the number of rows, not their order. A new enumerator needs its row at the position
// equal to its value.
static_assert(std::size(kNames) == SteamAchieveManager::kAchieveCount);

// Uses the value directly as the row index, so value 1 reads the second row, HuntZombies10 with
// ACHI_HUNT_Z10. A value outside the table gives nullptr, which GetId and NameOf turn into their
// fallbacks.
const NameRow* RowOf(A name) {
  const int v = static_cast<int>(name);
  if (v < 0 || v >= SteamAchieveManager::kAchieveCount) return nullptr;
  return &kNames[v];
}

// Builds the name and value pairs for the enum registration from the same table, so the registered
// names match those of NameOf.
std::vector<std::pair<std::string, int>> EnumItems() {
  std::vector<std::pair<std::string, int>> items;
  for (const NameRow& r : kNames) items.emplace_back(r.name, static_cast<int>(r.value));
  return items;
}

}  // namespace

// An empty result marks a value outside the table; Achievement::Build relies on this.
std::string SteamAchieveManager::GetId(AchieveNames name) {
  const NameRow* r = RowOf(name);
  return r ? r->id : std::string();
}

// Falls back to the number as text, so the result is never empty and can be logged. Such a number
// matches no key in the achievements list.
std::string SteamAchieveManager::NameOf(AchieveNames name) {
  const NameRow* r = RowOf(name);
  return r ? std::string(r->name) : std::to_string(static_cast<int>(name));
}

engine::PlatformServices& SteamAchieveManager::Services() const {
  return world()->System<engine::PlatformServices>();
}

engine::SteamClient& SteamAchieveManager::Steam() const { return Services().Steam(); }

// Without an initialized Steam client, connected_ is not set here and Update does no work.
void SteamAchieveManager::Start() {
  // A copy that removes itself lives until the end of its first frame: it
  // must not talk to Steam meanwhile.
  if (instance() != this) return;
  engine::SteamClient& steam = Steam();
  if (!steam.IsInitialized()) return;
  gameId = engine::GameIdOfApp(steam.AppId());
  userName = steam.PersonaName();
  // Makes Update send the stats request. The subscription below is in place by then, so the answer
  // cannot be missed.
  requestStats = false;
  // The lambda holds a raw this, so the subscription must not outlive the component.
  userStatsReceived_ = steam.userStatsReceived.Subscribe(
      [this](const engine::UserStatsReceived& a) { OnUserStatsReceived(a); });
  // Stored notifications carry nothing the game needs.
  userStatsStored_ = steam.userStatsStored.Subscribe([](const engine::UserStatsStored&) {});
  userAchievementStored_ = steam.userAchievementStored.Subscribe([](const engine::UserAchievementStored&) {});
  connected_ = true;
}

void SteamAchieveManager::Update() {
  engine::SteamClient& steam = Steam();
  // Also stops a duplicate manager, since its Start returned before setting connected_.
  if (!connected_ || !steam.IsInitialized()) return;
  // A refused request leaves the flag false and is tried again on the next frame.
  if (!requestStats) requestStats = steam.RequestCurrentStats();

  const double now = time().time;
  if (now < timeCount) return;
  // Counted from this frame rather than from the missed due time, so a long frame is not followed
  // by a burst of catch-up batches.
  timeCount = now + TIME_COUNT;

  // Taken out first: callbacks may request again, for the next batch.
  std::list<UpdateAchieve> unlocks;
  unlocks.swap(currentAchieve);
  std::list<std::shared_ptr<Achievement>> clears;
  clears.swap(resetAchieve);

  bool changed = false;
  for (UpdateAchieve& u : unlocks) {
    // Remembered because Achieve does nothing for an achievement already set. If the same one is
    // queued twice, the second entry sees true here and adds no reason to store.
    const bool was = u.achievement->isAchieved();
    u.achievement->Achieve();
    changed = changed || (!was && u.achievement->isAchieved());
    // Runs even when the achievement was set before, and ahead of StoreStats below.
    if (u.action) u.action();
  }
  // Clears come after unlocks, so an achievement in both queues ends up cleared.
  for (auto& a : clears) {
    a->Reset();
    changed = true;
  }
  // Steam keeps set and cleared achievements only in the client until they
  // are stored; without this an unlock could be lost when the game ends.
  if (changed) steam.StoreStats();
}

// Fills the achievements list, going through the enum values in order and skipping those Steam
// does not know.
void SteamAchieveManager::OnUserStatsReceived(const engine::UserStatsReceived& answer) {
  if (!Steam().IsInitialized()) return;
  // An answer for another game or a failed request leaves the list as it was.
  if (answer.gameId != gameId || answer.result != engine::SteamResult::OK) return;
  for (int v = 0; v < kAchieveCount; ++v) {
    const auto name = static_cast<AchieveNames>(v);
    std::shared_ptr<Achievement> a = Achievement::Build(name, Services());
    if (!a) continue;
    const std::string key = NameOf(name);
    // A repeated answer adds only missing entries. Existing objects stay in place, so pointers in
    // the queues or held by callers still refer to the listed ones.
    if (!Find(key)) achievements.push_back(Entry{key, std::move(a)});
  }
}

void SteamAchieveManager::OnWaitForAdd(AchieveNames name) { StartCoroutine(WaitForAdd(name)); }

// Looks the achievement up after the wait, so one that was loaded during that second is still
// found. The empty function means no action runs.
engine::Co SteamAchieveManager::WaitForAdd(AchieveNames name) {
  co_await engine::Seconds(1);
  OnAchieve(name, {});
}

// Queues the unlock and raises evtSetAchievement at once, before Update has changed anything in
// Steam. For an achievement already set the event is skipped, but the action still runs with the
// next batch. When the achievement is not in the list, only the event is raised and actionEvent is
// dropped.
void SteamAchieveManager::OnAchieve(AchieveNames name, std::function<void()> actionEvent) {
  if (std::shared_ptr<Achievement> a = Find(NameOf(name))) {
    // Read before the move on the next line, which leaves the pointer empty.
    const bool already = a->isAchieved();
    currentAchieve.push_back(UpdateAchieve{std::move(a), std::move(actionEvent)});
    if (already) return;
  }
  evtSetAchievement.Invoke(name);
}

// Takes the object itself, for example one from allAchievements, and ignores null. The clear
// happens with the next batch.
void SteamAchieveManager::OnReset(std::shared_ptr<Achievement> achieve) {
  if (achieve) resetAchieve.push_back(std::move(achieve));
}

// False also means that the stats have not arrived or that Steam does not know the achievement.
// After OnAchieve it turns true only once Update has run the batch.
bool SteamAchieveManager::IsAchieve(AchieveNames name) const {
  std::shared_ptr<Achievement> a = Find(NameOf(name));
  return a && a->isAchieved();
}

// The vector is a copy but the objects are shared, so later unlocks and resets show in it.
std::vector<std::shared_ptr<Achievement>> SteamAchieveManager::allAchievements() const {
  std::vector<std::shared_ptr<Achievement>> out;
  out.reserve(achievements.size());
  for (const Entry& e : achievements) out.push_back(e.achievement);
  return out;
}

// Compares with the enumerator's name, not the Steam id or the display name.
std::shared_ptr<Achievement> SteamAchieveManager::Find(const std::string& name) const {
  for (const Entry& e : achievements)
    if (e.name == name) return e.achievement;
  return nullptr;
}

namespace {
// Runs during static initialization; the table is constexpr, so it is ready by then.
const auto& kAchieveNames =
    engine::RegisterEnum<SteamAchieveManager::AchieveNames>("AchieveNames", EnumItems());
// OnWaitForAdd is the one method registered here, so a call made by its registered name goes
// through the one-second delay.
const auto kReg = engine::Register<SteamAchieveManager, Singleton::SingleDontDestroy<SteamAchieveManager>,
                                   engine::Behaviour>("SteamAchieveManager")
                      .Method("OnWaitForAdd", &SteamAchieveManager::OnWaitForAdd);
}  // namespace

}  // namespace Vantor::Game::SteamAchievements
