#include "vantor/Game/DevAids/BalanceBounds.h"

#include "engine/core/Register.h"
#include "vantor/Game/DevAids/BalanceReport.h"

namespace Vantor::Game::DevAids {

std::vector<std::string> BalanceBounds::Check(const BalanceReport& report) const {
  std::vector<std::string> broken;
  const auto d = report.Distributions();
  const double time = d[0].median, hits = d[1].median;
  if (time < medianDrivingTimeMin)
    broken.push_back("median driving time " + TwoDecimals(time) + " s is below " +
                     TwoDecimals(medianDrivingTimeMin) + " s: the level ends runs too soon");
  if (time > medianDrivingTimeMax)
    broken.push_back("median driving time " + TwoDecimals(time) + " s is above " +
                     TwoDecimals(medianDrivingTimeMax) + " s: the level hardly ends a run");
  if (hits < medianHitsMin)
    broken.push_back("median hits " + TwoDecimals(hits) + " are below " + TwoDecimals(medianHitsMin) +
                     ": runs meet too few zombies");
  const double stuck = report.ShareEnding("stuck");
  if (stuck > stuckShareMax)
    broken.push_back("the share of runs stuck " + TwoDecimals(stuck) + " is above " +
                     TwoDecimals(stuckShareMax));
  const double end = report.ShareReaching(roadLength);
  if (end < endOfRoadShareMin)
    broken.push_back("the share of runs reaching the end of the road " + TwoDecimals(end) + " is below " +
                     TwoDecimals(endOfRoadShareMin) + ": the level is too hard");
  if (end > endOfRoadShareMax)
    broken.push_back("the share of runs reaching the end of the road " + TwoDecimals(end) + " is above " +
                     TwoDecimals(endOfRoadShareMax) + ": the level is too easy");
  return broken;
}

namespace {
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
