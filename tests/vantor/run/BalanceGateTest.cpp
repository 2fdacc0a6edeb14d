// The balance gate: the demo level over its fixed seeds stays within the
// bounds kept beside it in content/ (assets/balance/desert.json).
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/AssetDatabase.h"
#include "engine/prefs/PlayerPrefs.h"
#include "support/TempFile.h"
#include "vantor/Game/DevAids/BalanceBounds.h"
#include "vantor/Game/DevAids/BalanceReport.h"

using Vantor::Game::DevAids::BalanceBounds;
using Vantor::Game::DevAids::BalanceReport;
using Vantor::Game::DevAids::RunSummary;

TEST(BalanceGate, DesertStaysPlayableOverItsSeeds) {
  // Holds the log of all the runs, so a failure shows the report and not pages of game output.
  engine::LogCapture quiet;
  const std::string content = testsupport::SourceDir() + "/content";
  // This world only serves to load the bounds. They belong to its asset database, so it has to
  // stay alive until the last check; each run gets the content folder by itself.
  engine::World assets;
  assets.System<engine::AssetDatabase>().SetRoot(content);
  const auto* bounds = assets.System<engine::AssetDatabase>().LoadAsset<BalanceBounds>("balance/desert");
  ASSERT_NE(bounds, nullptr) << "content/assets/balance/desert.json is missing";
  // With no runs the loop below would be skipped and the gate would judge an empty report.
  ASSERT_GE(bounds->runs, 1);

  BalanceReport report;
  report.level = "desert";
  report.firstSeed = static_cast<uint32_t>(bounds->firstSeed);
  for (int i = 0; i < bounds->runs; ++i) {
    Vantor::Game::DevAids::RunOptions o;
    o.level = "desert";
    // Seeds follow on from the first: starting at 5 with three runs gives 5, 6 and 7, so the same
    // bounds replay the same runs.
    o.seed = report.firstSeed + static_cast<uint32_t>(i);
    o.maxSeconds = bounds->maxSeconds;
    o.contentDir = content;
    engine::PlayerPrefs::UseMemory();  // every run on a fresh store, as simulate plays
    report.runs.push_back(Vantor::Game::DevAids::HeadlessRun(o));
    // Stops at once when the level did not load; counted as a run, it would look like a balance
    // problem.
    ASSERT_NE(report.runs.back().ending, "no level");
  }
  std::string broken;
  // Gathers all broken bounds first, so one failure lists them together with the whole report.
  for (const std::string& b : bounds->Check(report)) broken += "  " + b + "\n";
  EXPECT_TRUE(broken.empty()) << "the desert level left its balance bounds:\n" << broken << report.ToText();
}

// Each bound, broken on its own, is named; a report inside them all passes.
TEST(BalanceGate, EveryBoundIsCheckedAndNamed) {
  BalanceBounds b;
  b.roadLength = 900;
  b.medianDrivingTimeMin = 20;
  b.medianDrivingTimeMax = 80;
  b.medianHitsMin = 10;
  b.stuckShareMax = 0.5f;
  b.endOfRoadShareMin = 0.2f;
  b.endOfRoadShareMax = 0.5f;
  auto run = [](double time, int hits, const char* ending, double distance) {
    RunSummary r;
    r.drivingTime = time, r.hits = hits, r.ending = ending, r.distance = distance;
    return r;
  };
  struct Case {
    const char* name;
    std::vector<RunSummary> runs;
    const char* broken;  // empty: none
  };
  // Each broken case keeps the other measures in range, often by letting one run in three pass the
  // 900 road length (a share of 0.33). "inside" sits on two limits at once: one of two runs stuck
  // and one at the end make 0.50 each, so the maxima are inclusive.
  const Case cases[] = {
      {"inside", {run(40, 30, "wrecked", 400), run(50, 30, "stuck", 905)}, ""},
      {"too short",
       {run(5, 30, "wrecked", 40), run(6, 30, "wrecked", 50), run(7, 30, "wrecked", 905)},
       "below 20.00 s"},
      {"too long",
       {run(90, 30, "time limit", 800), run(90, 30, "time limit", 800), run(90, 30, "wrecked", 905)},
       "above 80.00 s"},
      {"too few hits",
       {run(40, 2, "wrecked", 400), run(40, 3, "wrecked", 400), run(40, 2, "wrecked", 905)},
       "median hits"},
      {"stuck",
       {run(40, 30, "stuck", 400), run(40, 30, "stuck", 400), run(40, 30, "wrecked", 905)},
       "stuck 0.67"},
      {"too hard",
       {run(40, 30, "wrecked", 400), run(50, 30, "wrecked", 500)},
       "end of the road 0.00 is below"},
      {"trivial", {run(70, 30, "wrecked", 905), run(70, 30, "wrecked", 902)}, "end of the road 1.00"},
  };
  for (const Case& c : cases) {
    BalanceReport r;
    r.runs = c.runs;
    auto broken = b.Check(r);
    if (!*c.broken) {
      EXPECT_TRUE(broken.empty()) << c.name << ": " << (broken.empty() ? "" : broken.front());
      continue;
    }
    // Exactly one message: a second would mean that the case also breaks a bound it is not about.
    ASSERT_EQ(broken.size(), 1u) << c.name;
    EXPECT_NE(broken[0].find(c.broken), std::string::npos) << c.name << ": " << broken[0];
  }
}
