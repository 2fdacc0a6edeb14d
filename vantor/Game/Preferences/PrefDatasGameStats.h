#pragma once
#include <cstdint>
#include <string>

#include "vantor/Game/Preferences/PrefDatas.h"

namespace Vantor::Game::Preferences {

/// Best run, coins, total hits and total driving time. Never counts as
/// loaded: every read fetches the four stored values again (unless neither
/// the store nor the fields changed since it last did), and every change
/// reads them, applies itself and writes all four.
class PrefDatasGameStats : public PrefDatas {
 public:
  int _countHits = 0;    ///< best number of hits in one run
  int _countConins = 0;  ///< coin balance
  int allHist = 0;       ///< hits over all runs
  float allTime = 0;     ///< driving time over all runs, seconds

  std::string Key() const override { return "PrefDatas_game_stats"; }
  void Save() override;
  void Load() override;

  /// The current run's hits: never stored.
  int HitCountCurrent() const { return hitCountCurrent_; }
  void SetHitCountCurrent(int value) { hitCountCurrent_ = value; }

  int CountHits();
  void SetCountHits(int value);
  int AllHist();
  float AllTime();
  int CountCoins();

  bool CanBuy(int val);
  /// Spends `val` coins; false (nothing changed) when there are fewer.
  bool Buy(int val);
  void AddCoins(int val);
  void AddToAllHist(int value);
  void AddToAllTime(float value);

 private:
  /// Load, unless the store has not changed since the last Load and the
  /// fields still hold what it read (the same values either way).
  void Refresh();

  int hitCountCurrent_ = 0;
  struct Loaded {
    uint64_t stamp = 0;  ///< the store's stamp at the last Load; 0 before one
    int countHits = 0, countCoins = 0, allHist = 0;
    float allTime = 0;
  } loaded_;
};

}  // namespace Vantor::Game::Preferences
