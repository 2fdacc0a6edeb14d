#include "vantor/Game/DevAids/RunWatch.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/io/AssetDatabase.h"
#include "vantor/Game/Behavior/Components/Composites/RandomSelector.h"
#include "vantor/Game/Car/Car.h"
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
}  // namespace

void PrepareRun(uint32_t seed, bool giveTurret) {
  Utils::SeedForRun(seed);
  // Random selectors reseed the shared generator from the clock whenever a
  // tree is built; a reproducible run gives them a clock that reads the seed.
  Behavior::Components::Composites::RandomSelector::SetSeedClock([seed] { return int64_t{seed}; });
  // The coin counter lives for the program; each run starts as a fresh
  // program would, or a second run in one process would draw differently.
  Enemy::Zombie::ZombieEnemy::countHitForCoin = 3;
  if (giveTurret) {
    Preferences::PrefDatasSGuns guns;
    if (!guns.IsBuyTurret() && !guns.IsBuyMinigun()) guns.Buy(Preferences::GunsType::turret);
  }
}

RunWatch::RunWatch(std::string level, uint32_t seed) {
  base_.level = std::move(level);
  base_.seed = seed;
  coinsBefore_ = PrefDatasGameStats().CountCoins();
  achievedBefore_ = Achievements();
}

bool RunWatch::AfterFrame(const engine::World& world) {
  ++frames_;
  // Every new Bullet component is a shot.
  static const engine::TypeInfo* bullet = engine::TypeRegistry::Find("Bullet");
  if (bullet) {
    uint64_t newest = lastBullet_;
    for (engine::Component* c : world.FindObjectsOfType(*bullet))
      if (c->serial() > lastBullet_) {
        ++shots_;
        newest = std::max(newest, c->serial());
      }
    lastBullet_ = newest;
  }
  Car::Car* car = Car::Car::instance();
  if (!car) {
    if (base_.ending.empty()) base_.ending = "no car";
    return true;
  }
  if (diedAt_ < 0) {
    const engine::Vec3 at = car->transform()->position();
    if (!started_) {
      started_ = true;
      startX_ = at.x;
      startZ_ = at.z;
    }
    distance_ = std::hypot(static_cast<double>(at.x - startX_), static_cast<double>(at.z - startZ_));
  }
  // A car that has not started yet (a level loaded during this frame, from
  // the menu) has no run to be over: IsDie reads true before its first state.
  if (diedAt_ < 0 && car->states && car->IsDie()) {
    diedAt_ = world.time().time;
    base_.drivingTime = diedAt_;
    base_.ending = EndingOf(*car);
  }
  // The game-over messages go out one second after the run ends.
  return diedAt_ >= 0 && world.time().time >= diedAt_ + 1.5;
}

RunSummary RunWatch::Summary(engine::World& world, const std::string& openEnding) const {
  RunSummary s = base_;
  if (s.ending.empty()) {
    s.ending = openEnding;
    s.drivingTime = world.time().time;
  }
  s.frames = frames_;
  s.gameTime = world.time().time;
  s.shotsFired = shots_;
  s.distance = distance_;
  for (auto* gp : world.FindObjectsOfType<GiftPlacer::GiftPlacer>(true)) s.giftsTaken += gp->takenCount();
  // The round's count lives only in the level's own stats record (it is
  // never stored), so it is read there.
  if (auto* levelStats =
          world.System<engine::AssetDatabase>().LoadAsset<PrefDatasGameStats>("prefs/game_stats"))
    s.hits = levelStats->HitCountCurrent();
  PrefDatasGameStats stats;
  s.bestCount = stats.CountHits();
  s.coinBalance = stats.CountCoins();
  s.coinsCollected = s.coinBalance - coinsBefore_;
  auto achievedAfter = Achievements();
  for (size_t i = 0; i < achievedAfter.size() && i < achievedBefore_.size(); ++i)
    if (achievedAfter[i].second && !achievedBefore_[i].second)
      s.achievementsUnlocked.push_back(achievedAfter[i].first);
  return s;
}

}  // namespace Vantor::Game::DevAids
