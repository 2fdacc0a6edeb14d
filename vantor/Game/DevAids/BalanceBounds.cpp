/*
 * Holds a report of many runs against one level's limits and puts each broken limit into words.
 * Check takes its figures from the BalanceReport, passes them through one shared comparison and
 * gathers a line for each failure, so an empty result means that the level passes. The
 * registration at the end ties the fields to the names they are set by.
 */
#include "vantor/Game/DevAids/BalanceBounds.h"

#include "engine/core/Register.h"
#include "vantor/Game/DevAids/BalanceReport.h"

namespace Vantor::Game::DevAids {

std::vector<std::string> BalanceBounds::Check(const BalanceReport& report) const {
  std::vector<std::string> broken;
  // "median hits 3.00 is below 20.00: runs meet too few zombies"
  auto bound = [&](const char* what, double value, const char* unit, bool above, double limit,
                   const char* why) {
    // A value equal to its limit passes: with medianHitsMin at 20, a median of 20 adds nothing,
    // while 19.5 is reported as 19.50 below 20.00.
    if (above ? value <= limit : value >= limit) return;
    std::string line = std::string(what) + " " + TwoDecimals(value) + unit +
                       (above ? " is above " : " is below ") + TwoDecimals(limit) + unit;
    if (*why) line += std::string(": ") + why;
    broken.push_back(std::move(line));
  };
  // Distributions has a fixed order: index 0 is driving time, index 1 is hits. Without runs both
  // medians are 0, so a positive minimum counts as broken.
  const auto d = report.Distributions();
  bound("median driving time", d[0].median, " s", false, medianDrivingTimeMin,
        "the level ends runs too soon");
  bound("median driving time", d[0].median, " s", true, medianDrivingTimeMax, "the level hardly ends a run");
  bound("median hits", d[1].median, "", false, medianHitsMin, "runs meet too few zombies");
  bound("the share of runs stuck", report.ShareEnding("stuck"), "", true, stuckShareMax, "");
  const double end = report.ShareReaching(roadLength);
  bound("the share of runs reaching the end of the road", end, "", false, endOfRoadShareMin,
        "the level is too hard");
  bound("the share of runs reaching the end of the road", end, "", true, endOfRoadShareMax,
        "the level is too easy");
  return broken;
}

namespace {
// firstSeed, runs and maxSeconds describe the runs to play and have no part in Check.
const auto kReg = engine::Register<BalanceBounds, engine::Asset>("BalanceBounds")
                      .Field("firstSeed", &BalanceBounds::firstSeed)
                      .Field("runs", &BalanceBounds::runs)
                      .Field("maxSeconds", &BalanceBounds::maxSeconds)
                      .Field("roadLength", &BalanceBounds::roadLength)
                      .Field("medianDrivingTimeMin", &BalanceBounds::medianDrivingTimeMin)
                      .Field("medianDrivingTimeMax", &BalanceBounds::medianDrivingTimeMax)
                      .Field("medianHitsMin", &BalanceBounds::medianHitsMin)
                      .Field("stuckShareMax", &BalanceBounds::stuckShareMax)
                      .Field("endOfRoadShareMin", &BalanceBounds::endOfRoadShareMin)
                      .Field("endOfRoadShareMax", &BalanceBounds::endOfRoadShareMax);
}  // namespace

}  // namespace Vantor::Game::DevAids
