#include "vantor/Game/DevAids/HeadlessRun.h"

#include <cmath>
#include <cstdio>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/World.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/SceneManager.h"
#include "vantor/Game/Behavior/Components/Composites/RandomSelector.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/DevAids/Autopilot.h"
#include "vantor/Game/Enemy/Zombie/ZombieEnemy.h"
#include "vantor/Game/GiftPlacer/GiftPlacer.h"
#include "vantor/Game/Preferences/PrefDatasGameStats.h"
#include "vantor/Game/Preferences/PrefDatasSGuns.h"
#include "vantor/Game/Preferences/PrefDatasSocialCenter.h"
#include "vantor/Game/Utils.h"

namespace Vantor::Game::DevAids {
namespace {
using Preferences::PrefDatasGameStats;
using Preferences::PrefDatasSocialCenter;

std::vector<std::pair<std::string, bool>> Achievements() {
  PrefDatasSocialCenter s;  // reads the store on every query
  return {{"hit 50 zombies in one round", s.Hit50ZombiesInOneRound()},
          {"hit 100 zombies in one round", s.Hit100ZombiesInOneRound()},
          {"hit 500 zombies", s.Hit500Zombies()},
          {"hit 4000 zombies", s.Hit4000Zombies()},
          {"drive 5 minutes in one round", s.Drive5MinutesInOneRound()},
          {"drive 4 minutes for nothing", s.DriveFor4MinutesForNothing()},
          {"collect 1000 coins", s.Collect1000Coins()},
          {"collect 2000 coins", s.Collect2000Coins()}};
}

std::string EndingOf(Car::Car& car) {
  using State::StateMethod;
  auto& st = *car.states;
  if (st == StateMethod(&car, &Car::Car::StStack)) return "stuck";
  if (st == StateMethod(&car, &Car::Car::StKillTirgger)) return "killed by a trigger";
  if (st == StateMethod(&car, &Car::Car::StKillMeSomething)) return "killed by a zombie";
  return "wrecked";
}

// Counts the bullets the guns create: every new Bullet component is a shot.
class ShotCounter {
 public:
  void Scan(const engine::World& w) {
    static const engine::TypeInfo* bullet = engine::TypeRegistry::Find("Bullet");
    if (!bullet) return;
    for (engine::Component* c : w.FindObjectsOfType(*bullet))
      if (c->serial() > lastSerial_) {
        ++shots;
        newest_ = std::max(newest_, c->serial());
      }
    lastSerial_ = std::max(lastSerial_, newest_);
  }
  int shots = 0;

 private:
  uint64_t lastSerial_ = 0, newest_ = 0;
};
}  // namespace

RunSummary HeadlessRun(const RunOptions& o) {
  RunSummary s;
  s.level = o.level;
  s.seed = o.seed;
  Utils::SeedForRun(o.seed);
  // Random selectors reseed the shared generator from the clock whenever a
  // tree is built; a reproducible run gives them a clock that reads the seed.
  Behavior::Components::Composites::RandomSelector::SetSeedClock([seed = o.seed] { return int64_t{seed}; });
  // The coin counter lives for the program; each run starts as a fresh
  // program would, or a second run in one process would draw differently.
  Enemy::Zombie::ZombieEnemy::countHitForCoin = 3;

  if (o.giveTurret) {
    Preferences::PrefDatasSGuns guns;
    if (!guns.IsBuyTurret() && !guns.IsBuyMinigun()) guns.Buy(Preferences::GunsType::turret);
  }
  PrefDatasGameStats stats;
  int coinsBefore = stats.CountCoins();
  auto achievedBefore = Achievements();

  engine::World world;
  world.System<engine::AssetDatabase>().SetRoot(o.contentDir);
  auto& scenes = world.System<engine::SceneManager>();
  if (!scenes.LoadSceneNow(o.level)) {
    s.ending = "no level";
    return s;
  }
  world.CreateGameObject("Autopilot")->AddComponent<Autopilot>();

  ShotCounter shots;
  double diedAt = -1;
  // Count frames, not summed frame times: the float sum falls just short and
  // would play one frame past the limit.
  const int maxFrames = static_cast<int>(std::lround(o.maxSeconds / o.frameTime));
  while (s.frames < maxFrames) {
    world.Frame(o.frameTime);
    ++s.frames;
    shots.Scan(world);
    Car::Car* car = Car::Car::instance();
    if (!car) {
      s.ending = "no car";
      break;
    }
    if (diedAt < 0 && car->IsDie()) {
      diedAt = world.time().time;
      s.drivingTime = diedAt;
      s.ending = EndingOf(*car);
    }
    // The game-over messages go out one second after the run ends.
    if (diedAt >= 0 && world.time().time >= diedAt + 1.5) break;
  }
  if (s.ending.empty()) {
    s.ending = "time limit";
    s.drivingTime = world.time().time;
  }
  s.gameTime = world.time().time;
  s.shotsFired = shots.shots;
  for (auto* gp : world.FindObjectsOfType<GiftPlacer::GiftPlacer>(true)) s.giftsTaken += gp->takenCount();
  // The round's count lives only in the level's own stats record (it is
  // never stored), so it is read there.
  if (auto* levelStats =
          world.System<engine::AssetDatabase>().LoadAsset<PrefDatasGameStats>("prefs/game_stats"))
    s.hits = levelStats->HitCountCurrent();
  s.bestCount = stats.CountHits();
  s.coinBalance = stats.CountCoins();
  s.coinsCollected = s.coinBalance - coinsBefore;
  auto achievedAfter = Achievements();
  for (size_t i = 0; i < achievedAfter.size(); ++i)
    if (achievedAfter[i].second && !achievedBefore[i].second)
      s.achievementsUnlocked.push_back(achievedAfter[i].first);
  return s;
}

namespace {
std::string Seconds2(double t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", t);
  return buf;
}
}  // namespace

std::string RunSummary::ToText() const {
  std::string a;
  for (auto& n : achievementsUnlocked) a += (a.empty() ? "" : ", ") + n;
  return engine::Format(
      "level: {0}\nseed: {1}\nended: {2}\ndriving time: {3} s\nhits: {4}\nbest count: {5}\n"
      "coins collected: {6}\ncoin balance: {7}\nshots fired: {8}\ngifts taken: {9}\nachievements unlocked: "
      "{10}\n",
      level, seed, ending, Seconds2(drivingTime), hits, bestCount, coinsCollected, coinBalance, shotsFired,
      giftsTaken, a.empty() ? std::string("none") : a);
}

namespace {
std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) {
      out += engine::Format("\\u00{0}{1}", "0123456789abcdef"[(c >> 4) & 15], "0123456789abcdef"[c & 15]);
      continue;
    }
    out += c;
  }
  return out + "\"";
}
}  // namespace

std::string RunSummary::ToJson() const {
  std::string a;
  for (auto& n : achievementsUnlocked) a += (a.empty() ? "" : ", ") + JsonString(n);
  return engine::Format(
      "{\"level\": {0}, \"seed\": {1}, \"ended\": {2}, \"drivingTime\": {3}, \"hits\": {4}, \"bestCount\": "
      "{5}, "
      "\"coinsCollected\": {6}, \"coinBalance\": {7}, \"shotsFired\": {8}, \"giftsTaken\": {9}, "
      "\"achievementsUnlocked\": [{10}]}",
      JsonString(level), seed, JsonString(ending), Seconds2(drivingTime), hits, bestCount, coinsCollected,
      coinBalance, shotsFired, giftsTaken, a);
}

}  // namespace Vantor::Game::DevAids
