#pragma once
// What many headless runs of a level did, as a level designer reads it: the
// distributions of driving time, hits, coins, gifts and distance, how runs
// ended and which achievements they reached. `vantor simulate` prints it,
// writes it as a self-contained page or as JSON, and the balance gate checks
// it against the bounds kept beside the level.
#include <map>
#include <string>
#include <vector>

#include "vantor/Game/DevAids/HeadlessRun.h"

namespace Vantor::Game::DevAids {

struct Distribution {
  std::string name;  ///< "driving time"
  std::string unit;  ///< "s", "m" or empty
  std::vector<double> values;
  double min = 0, median = 0, mean = 0, max = 0;
};

struct BalanceReport {
  std::string level;
  uint32_t firstSeed = 0;
  std::vector<RunSummary> runs;

  /// Driving time, hits, coins collected, gifts taken, distance, in that order.
  std::vector<Distribution> Distributions() const;
  /// Runs per ending, and per achievement unlocked.
  std::map<std::string, int> Endings() const;
  std::map<std::string, int> Achievements() const;
  /// The share of runs with this ending, in [0, 1].
  double ShareEnding(const std::string& ending) const;
  /// The share of runs that ended at least `distance` metres from the start.
  double ShareReaching(double distance) const;

  std::string ToText() const;
  std::string ToJson() const;
  /// One HTML page with inline SVG plots; it loads nothing from elsewhere.
  std::string ToHtml() const;
};

}  // namespace Vantor::Game::DevAids
