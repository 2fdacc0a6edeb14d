#pragma once
// The eight local achievements. The record never counts as loaded: every
// read and every unlock check reads the eight stored flags again (unless
// neither the store nor the flags changed since it last did). An unlock
// sets the flag, raises its callback, then saves all eight and flushes the
// store (the one record that flushes).
//
// Run time is game time (it stands still while paused). The record is a
// data asset with no world of its own, so the owner of the run binds the
// world's clock once: prefSocial->SetClock(&world()->time()).
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "vantor/Game/Preferences/PrefDatas.h"
#include "vantor/Game/Preferences/PrefDatasGameStats.h"

namespace Vantor::Game::Preferences {

class PrefDatasSocialCenter : public PrefDatas {
 public:
  enum class IdAchive {
    KRV_50 = 0,
    KRV_100 = 1,
    KRV_500total = 2,
    KRV_4000total = 3,
    KRV_5mins = 4,
    KRV_4fun = 5,
    KRV_1000c = 6,
    KRV_2000c = 7,
  };

  bool hit50ZombiesInOneRound = false;
  bool hit100ZombiesInOneRound = false;
  bool hit500Zombies = false;
  bool hit4000Zombies = false;
  bool drive5MinutesInOneRound = false;
  bool driveFor4MinutesForNothing = false;
  bool collect1000Coins = false;
  bool collect2000Coins = false;

  engine::Ref<PrefDatasGameStats> prefStats;
  int countHitNoDie = 0;    ///< car strikes since the run started; not stored
  float timeStartRide = 0;  ///< game time at the run's start; not stored

  engine::Event<> OnHit50ZombiesInOneRound;
  engine::Event<> OnHit100ZombiesInOneRound;
  engine::Event<> OnHit500Zombies;
  engine::Event<> OnHit4000Zombies;
  engine::Event<> OnDrive5MinutesInOneRound;
  engine::Event<> OnDriveFor4MinutesForNothing;
  engine::Event<> OnCollect1000Coins;
  engine::Event<> OnCollect2000Coins;

  std::string Key() const override { return "PrefDatas_social_center"; }
  void Save() override;
  void Load() override;

  /// The clock whose game time the run is measured in (nullptr: time 0).
  void SetClock(const engine::Time* clock) { clock_ = clock; }

  bool Hit50ZombiesInOneRound();
  void SetHit50ZombiesInOneRound(bool value);
  bool Hit100ZombiesInOneRound();
  void SetHit100ZombiesInOneRound(bool value);
  bool Hit500Zombies();
  void SetHit500Zombies(bool value);
  bool Hit4000Zombies();
  void SetHit4000Zombies(bool value);
  bool Drive5MinutesInOneRound();
  void SetDrive5MinutesInOneRound(bool value);
  bool DriveFor4MinutesForNothing();
  void SetDriveFor4MinutesForNothing(bool value);
  bool Collect1000Coins();
  void SetCollect1000Coins(bool value);
  bool Collect2000Coins();
  void SetCollect2000Coins(bool value);

  /// The run starts.
  void ResetHitAndTime();
  /// The car struck a zombie.
  void AddHit();
  /// Every frame of the run: the best-count achievements.
  void RoundHits();
  /// The run ended: the time achievements, then the run's time into the statistics.
  void RoundTimeMove();
  /// The coin balance is now `value`.
  void CountCoins(int value);

  void UnlockHit50ZombiesInOneRound();
  void UnlockHit100ZombiesInOneRound();
  void UnlockHit500Zombies(int val);
  void UnlockHit4000Zombies(int val);
  void UnlockDrive5MinutesInOneRound();
  void UnlockDriveFor4MinutesForNothing();
  void UnlockCollect1000Coins(int value);
  void UnlockCollect2000Coins(int value);

 private:
  float Now() const { return clock_ ? static_cast<float>(clock_->time) : 0.0f; }
  /// Reads the flags; when `flag` is not yet set and `condition` holds, sets
  /// it, raises `callback` and saves.
  void Unlock(bool& flag, bool condition, const engine::Event<>& callback);
  /// A property write: loads (so the save keeps the other stored flags),
  /// assigns, raises the callback for true, saves.
  void Write(bool& flag, bool value, const engine::Event<>& callback);
  bool Read(const bool& flag) {
    Refresh();
    return flag;
  }
  /// The eight flags in declaration order.
  std::array<bool, 8> Flags() const;
  /// Load, unless the store has not changed since the last Load and the
  /// flags still hold what it read (the same flags either way).
  void Refresh();

  const engine::Time* clock_ = nullptr;
  uint64_t loadedStamp_ = 0;  ///< the store's stamp at the last Load; 0 before one
  std::array<bool, 8> loaded_{};
};

}  // namespace Vantor::Game::Preferences
