/*
 * Keeps the run statistics and the coin balance as four separate values in PlayerPrefs. The
 * getters go through Refresh, which calls Load only when the store or a field differs from the
 * last snapshot. The changing methods load, alter one field and save all four, so an edit made
 * directly to a field is lost unless Save follows it.
 */
#include "vantor/Game/Preferences/PrefDatasGameStats.h"

#include <bit>

#include "engine/core/Register.h"
#include "engine/prefs/PlayerPrefs.h"

namespace Vantor::Game::Preferences {
namespace {
const auto kReg = engine::Register<PrefDatasGameStats, PrefDatas>("PrefDatasGameStats")
                      .Field("_countHits", &PrefDatasGameStats::_countHits)
                      .Field("_countConins", &PrefDatasGameStats::_countConins)
                      .Field("allHist", &PrefDatasGameStats::allHist)
                      .Field("allTime", &PrefDatasGameStats::allTime);
}

void PrefDatasGameStats::Load() {
  using engine::PlayerPrefs;
  _countHits = PlayerPrefs::GetInt("_countHits");
  _countConins = PlayerPrefs::GetInt("_countConins");
  allHist = PlayerPrefs::GetInt("allHist");
  allTime = PlayerPrefs::GetFloat("allTime");
  // The snapshot Refresh compares with. A field edited afterwards no longer matches it and brings
  // on a reload.
  loaded_ = {PlayerPrefs::Store().stamp(), _countHits, _countConins, allHist, allTime};
}

// allTime is compared by its bits, so a NaN equals itself and does not force a load at every call.
void PrefDatasGameStats::Refresh() {
  // The HUD and the car read the best count every frame.
  if (loaded_.stamp == engine::PlayerPrefs::Store().stamp() && loaded_.countHits == _countHits &&
      loaded_.countCoins == _countConins && loaded_.allHist == allHist &&
      std::bit_cast<uint32_t>(loaded_.allTime) == std::bit_cast<uint32_t>(allTime))
    return;
  Load();
}

void PrefDatasGameStats::Save() {
  using engine::PlayerPrefs;
  // One transaction: the store gets every field of the record or none.
  PlayerPrefs::Batch([&] {
    PlayerPrefs::SetInt("_countHits", _countHits);
    PlayerPrefs::SetInt("_countConins", _countConins);
    PlayerPrefs::SetInt("allHist", allHist);
    PlayerPrefs::SetFloat("allTime", allTime);
  });
}

int PrefDatasGameStats::CountHits() {
  // Load in this class leaves isLoaded alone, so the flag stays false and each read passes through
  // Refresh.
  if (!isLoaded) Refresh();
  return _countHits;
}

void PrefDatasGameStats::SetCountHits(int value) {
  Load();
  _countHits = value;
  Save();
}

int PrefDatasGameStats::AllHist() {
  if (!isLoaded) Refresh();
  return allHist;
}

float PrefDatasGameStats::AllTime() {
  if (!isLoaded) Refresh();
  return allTime;
}

int PrefDatasGameStats::CountCoins() {
  if (!isLoaded) Refresh();
  return _countConins;
}

bool PrefDatasGameStats::CanBuy(int val) { return CountCoins() >= val; }

// The load makes the check use the stored balance. With 50 coins, Buy(50) leaves 0 and returns
// true, while Buy(51) returns false without a save.
bool PrefDatasGameStats::Buy(int val) {
  Load();
  if (_countConins < val) return false;
  _countConins -= val;
  Save();
  return true;
}

// Without the load, the sum could start from an outdated field and be saved over a newer balance.
void PrefDatasGameStats::AddCoins(int val) {
  Load();
  _countConins += val;
  Save();
}

void PrefDatasGameStats::AddToAllHist(int value) {
  Load();
  allHist += value;
  Save();
}

void PrefDatasGameStats::AddToAllTime(float value) {
  Load();
  allTime += value;
  Save();
}

}  // namespace Vantor::Game::Preferences
