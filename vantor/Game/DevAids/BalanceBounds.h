#pragma once
// The balance gate's bounds for one level, kept beside it in content/
// (assets/balance/<level>.json): the seeds to play and what a playable,
// non-trivial level must show over them.
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace Vantor::Game::DevAids {

struct BalanceReport;

class BalanceBounds : public engine::Asset {
 public:
  int firstSeed = 1;
  int runs = 12;
  float maxSeconds = 90;
  /// Runs ending this far from the start reached the end of the road.
  float roadLength = 900;
  float medianDrivingTimeMin = 0;
  float medianDrivingTimeMax = 1e9f;
  float medianHitsMin = 0;
  float stuckShareMax = 1;
  float endOfRoadShareMin = 0;
  float endOfRoadShareMax = 1;

  /// Every bound the report breaks, as "median driving time 3.2 s is below 15 s"; empty when none.
  std::vector<std::string> Check(const BalanceReport& report) const;
};

}  // namespace Vantor::Game::DevAids
