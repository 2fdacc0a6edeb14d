/*
 * Tracks eight achievement flags against the run's hits and time, the hit count from prefStats and
 * a coin value. Event methods such as AddHit and CountCoins pass threshold tests to Unlock, which
 * refreshes the flags from PlayerPrefs, skips one already earned, and otherwise sets it, raises
 * its event and saves. The property setters go through Write instead, which has no threshold and
 * can also clear a flag. ResetHitAndTime has to open each run, because the hit and time tests all
 * measure from the values it sets.
 */
#include "vantor/Game/Preferences/PrefDatasSocialCenter.h"

#include "engine/core/Register.h"
#include "engine/prefs/PlayerPrefs.h"

namespace Vantor::Game::Preferences {
namespace {
using Social = PrefDatasSocialCenter;
// The numbers must stay equal to those of IdAchive in the header.
const auto kEnum = engine::RegisterEnum<Social::IdAchive>("IdAchive", {{"KRV_50", 0},
                                                                       {"KRV_100", 1},
                                                                       {"KRV_500total", 2},
                                                                       {"KRV_4000total", 3},
                                                                       {"KRV_5mins", 4},
                                                                       {"KRV_4fun", 5},
                                                                       {"KRV_1000c", 6},
                                                                       {"KRV_2000c", 7}});
const auto kReg = engine::Register<Social, PrefDatas>("PrefDatasSocialCenter")
                      .Field("hit50ZombiesInOneRound", &Social::hit50ZombiesInOneRound)
                      .Field("hit100ZombiesInOneRound", &Social::hit100ZombiesInOneRound)
                      .Field("hit500Zombies", &Social::hit500Zombies)
                      .Field("hit4000Zombies", &Social::hit4000Zombies)
                      .Field("drive5MinutesInOneRound", &Social::drive5MinutesInOneRound)
                      .Field("driveFor4MinutesForNothing", &Social::driveFor4MinutesForNothing)
                      .Field("collect1000Coins", &Social::collect1000Coins)
                      .Field("collect2000Coins", &Social::collect2000Coins)
                      .Field("prefStats", &Social::prefStats)
                      .Field("OnHit50ZombiesInOneRound", &Social::OnHit50ZombiesInOneRound)
                      .Field("OnHit100ZombiesInOneRound", &Social::OnHit100ZombiesInOneRound)
                      .Field("OnHit500Zombies", &Social::OnHit500Zombies)
                      .Field("OnHit4000Zombies", &Social::OnHit4000Zombies)
                      .Field("OnDrive5MinutesInOneRound", &Social::OnDrive5MinutesInOneRound)
                      .Field("OnDriveFor4MinutesForNothing", &Social::OnDriveFor4MinutesForNothing)
                      .Field("OnCollect1000Coins", &Social::OnCollect1000Coins)
                      .Field("OnCollect2000Coins", &Social::OnCollect2000Coins)
                      .Property("Hit50ZombiesInOneRound", &Social::Hit50ZombiesInOneRound)
                      .Property("Hit100ZombiesInOneRound", &Social::Hit100ZombiesInOneRound)
                      .Property("Hit500Zombies", &Social::Hit500Zombies)
                      .Property("Hit4000Zombies", &Social::Hit4000Zombies)
                      .Property("Drive5MinutesInOneRound", &Social::Drive5MinutesInOneRound)
                      .Property("DriveFor4MinutesForNothing", &Social::DriveFor4MinutesForNothing)
                      .Property("Collect1000Coins", &Social::Collect1000Coins)
                      .Property("Collect2000Coins", &Social::Collect2000Coins)
                      .Method("ResetHitAndTime", &Social::ResetHitAndTime)
                      .Method("AddHit", &Social::AddHit)
                      .Method("RoundHits", &Social::RoundHits)
                      .Method("RoundTimeMove", &Social::RoundTimeMove)
                      .Method("CountCoins", &Social::CountCoins)
                      .Method("UnlockHit50ZombiesInOneRound", &Social::UnlockHit50ZombiesInOneRound)
                      .Method("UnlockHit100ZombiesInOneRound", &Social::UnlockHit100ZombiesInOneRound)
                      .Method("UnlockDrive5MinutesInOneRound", &Social::UnlockDrive5MinutesInOneRound)
                      .Method("UnlockDriveFor4MinutesForNothing", &Social::UnlockDriveFor4MinutesForNothing);

bool Earned(const char* key) { return engine::PlayerPrefs::GetInt(key) > 0; }
}  // namespace

// Overwrites all eight members, so a flag changed in memory but not saved is lost here. isLoaded
// is not touched; Refresh decides by stamp and snapshot instead.
void PrefDatasSocialCenter::Load() {
  hit50ZombiesInOneRound = Earned("hit50ZombiesInOneRound");
  hit100ZombiesInOneRound = Earned("hit100ZombiesInOneRound");
  hit500Zombies = Earned("hit500Zombies");
  hit4000Zombies = Earned("hit4000Zombies");
  drive5MinutesInOneRound = Earned("drive5MinutesInOneRound");
  driveFor4MinutesForNothing = Earned("driveFor4MinutesForNothing");
  collect1000Coins = Earned("collect1000Coins");
  collect2000Coins = Earned("collect2000Coins");
  // Stamp and snapshot are taken together, after the reads. If either were left old, Refresh would
  // keep finding a difference and read the store on every call.
  loadedStamp_ = engine::PlayerPrefs::Store().stamp();
  loaded_ = Flags();
}

// Serves both the snapshot in Load and the comparison in Refresh, so the order only has to agree
// with itself. A new flag belongs here too, or Refresh would not notice it changing in memory.
std::array<bool, 8> PrefDatasSocialCenter::Flags() const {
  return {hit50ZombiesInOneRound,  hit100ZombiesInOneRound,    hit500Zombies,    hit4000Zombies,
          drive5MinutesInOneRound, driveFor4MinutesForNothing, collect1000Coins, collect2000Coins};
}

// The stamp reveals a changed store, the snapshot a public flag assigned directly. If
// hit500Zombies is set to true by hand while the store holds 0, the snapshot differs, Load runs
// and the stored false wins.
void PrefDatasSocialCenter::Refresh() {
  // The car checks the total-hits unlocks every frame of a run.
  if (loadedStamp_ == engine::PlayerPrefs::Store().stamp() && loaded_ == Flags()) return;
  Load();
}

// Leaves loadedStamp_ and loaded_ as the last Load set them. After an unlock the flags therefore
// differ from the snapshot, and the next Refresh reads the store again.
void PrefDatasSocialCenter::Save() {
  using engine::PlayerPrefs;
  // One transaction: the store gets every field of the record or none.
  PlayerPrefs::Batch([&] {
    PlayerPrefs::SetInt("hit50ZombiesInOneRound", hit50ZombiesInOneRound ? 1 : 0);
    PlayerPrefs::SetInt("hit100ZombiesInOneRound", hit100ZombiesInOneRound ? 1 : 0);
    PlayerPrefs::SetInt("hit500Zombies", hit500Zombies ? 1 : 0);
    PlayerPrefs::SetInt("drive5MinutesInOneRound", drive5MinutesInOneRound ? 1 : 0);
    PlayerPrefs::SetInt("collect1000Coins", collect1000Coins ? 1 : 0);
    PlayerPrefs::SetInt("collect2000Coins", collect2000Coins ? 1 : 0);
    PlayerPrefs::SetInt("hit4000Zombies", hit4000Zombies ? 1 : 0);
    PlayerPrefs::SetInt("driveFor4MinutesForNothing", driveFor4MinutesForNothing ? 1 : 0);
  });
  // Flushes once, after the batch, so a single flush covers the complete record.
  PlayerPrefs::Save();
}

void PrefDatasSocialCenter::Unlock(bool& flag, bool condition, const engine::Event<>& callback) {
  // `flag` refers to one of the members, so this call can change it; the test below has to come
  // after it to see the stored state.
  Refresh();
  // An achievement already earned stays quiet: its event is not raised again and nothing is saved.
  if (flag || !condition) return;
  flag = true;
  callback.Invoke();
  Save();
}

// Unlike Unlock, this does not look at the old value: writing true to a flag that is already true
// raises the event again, while writing false saves without raising it.
void PrefDatasSocialCenter::Write(bool& flag, bool value, const engine::Event<>& callback) {
  Load();
  flag = value;
  if (value) callback.Invoke();
  Save();
}

// `Social` is the alias declared above for PrefDatasSocialCenter. Each getter goes through Read,
// so it may reload all eight flags before it answers.
bool Social::Hit50ZombiesInOneRound() { return Read(hit50ZombiesInOneRound); }
void Social::SetHit50ZombiesInOneRound(bool v) { Write(hit50ZombiesInOneRound, v, OnHit50ZombiesInOneRound); }
bool Social::Hit100ZombiesInOneRound() { return Read(hit100ZombiesInOneRound); }
void Social::SetHit100ZombiesInOneRound(bool v) {
  Write(hit100ZombiesInOneRound, v, OnHit100ZombiesInOneRound);
}
bool Social::Hit500Zombies() { return Read(hit500Zombies); }
void Social::SetHit500Zombies(bool v) { Write(hit500Zombies, v, OnHit500Zombies); }
bool Social::Hit4000Zombies() { return Read(hit4000Zombies); }
void Social::SetHit4000Zombies(bool v) { Write(hit4000Zombies, v, OnHit4000Zombies); }
bool Social::Drive5MinutesInOneRound() { return Read(drive5MinutesInOneRound); }
void Social::SetDrive5MinutesInOneRound(bool v) {
  Write(drive5MinutesInOneRound, v, OnDrive5MinutesInOneRound);
}
bool Social::DriveFor4MinutesForNothing() { return Read(driveFor4MinutesForNothing); }
void Social::SetDriveFor4MinutesForNothing(bool v) {
  Write(driveFor4MinutesForNothing, v, OnDriveFor4MinutesForNothing);
}
bool Social::Collect1000Coins() { return Read(collect1000Coins); }
void Social::SetCollect1000Coins(bool v) { Write(collect1000Coins, v, OnCollect1000Coins); }
bool Social::Collect2000Coins() { return Read(collect2000Coins); }
void Social::SetCollect2000Coins(bool v) { Write(collect2000Coins, v, OnCollect2000Coins); }

// Both values are reset together because the four-minute test combines them: no hits, and enough
// time, since the same moment.
void Social::ResetHitAndTime() {
  countHitNoDie = 0;
  // With no clock bound Now gives 0 both here and later, so the elapsed time stays 0 and neither
  // time achievement can be reached.
  timeStartRide = Now();
}

// Counts first, so the strike itself is included. With neither flag earned, strike 50 passes the
// first test only, strikes 51 to 99 change nothing, and strike 100 passes the second.
void Social::AddHit() {
  countHitNoDie += 1;
  UnlockHit50ZombiesInOneRound();
  UnlockHit100ZombiesInOneRound();
}

void Social::RoundHits() {
  // Without statistics the count is 0, which fails both thresholds.
  const int val = prefStats ? prefStats->CountHits() : 0;
  UnlockHit500Zombies(val);
  UnlockHit4000Zombies(val);
}

// Does not move timeStartRide, so a second call in the same run would add the run's time to the
// statistics again; call it once per run.
void Social::RoundTimeMove() {
  UnlockDrive5MinutesInOneRound();
  UnlockDriveFor4MinutesForNothing();
  if (prefStats) prefStats->AddToAllTime(Now() - timeStartRide);
}

// The tests are independent, so one large step can earn both: going from 900 to 2500 passes 1000
// and 2000 in the same call, each with its own event and save.
void Social::CountCoins(int value) {
  UnlockCollect1000Coins(value);
  UnlockCollect2000Coins(value);
}

void Social::UnlockHit50ZombiesInOneRound() {
  Unlock(hit50ZombiesInOneRound, countHitNoDie >= 50, OnHit50ZombiesInOneRound);
}
void Social::UnlockHit100ZombiesInOneRound() {
  Unlock(hit100ZombiesInOneRound, countHitNoDie >= 100, OnHit100ZombiesInOneRound);
}
void Social::UnlockHit500Zombies(int val) { Unlock(hit500Zombies, val >= 500, OnHit500Zombies); }
void Social::UnlockHit4000Zombies(int val) { Unlock(hit4000Zombies, val >= 4000, OnHit4000Zombies); }
// A run started at game time 120 passes from 420 on. The test is made only when this is called,
// which RoundTimeMove does at the end of the run.
void Social::UnlockDrive5MinutesInOneRound() {
  Unlock(drive5MinutesInOneRound, Now() >= timeStartRide + 300, OnDrive5MinutesInOneRound);
}
// One strike rules this out until the next ResetHitAndTime. A run started at 120 without a hit
// passes from 360 on, and if it lasts to 420 RoundTimeMove grants the five-minute flag as well.
void Social::UnlockDriveFor4MinutesForNothing() {
  Unlock(driveFor4MinutesForNothing, countHitNoDie == 0 && Now() >= timeStartRide + 240,
         OnDriveFor4MinutesForNothing);
}
void Social::UnlockCollect1000Coins(int value) {
  Unlock(collect1000Coins, value >= 1000, OnCollect1000Coins);
}
void Social::UnlockCollect2000Coins(int value) {
  Unlock(collect2000Coins, value >= 2000, OnCollect2000Coins);
}

}  // namespace Vantor::Game::Preferences
