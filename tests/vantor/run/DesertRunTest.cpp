#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "support/TempFile.h"
#include "vantor/Game/DevAids/HeadlessRun.h"
#include "vantor/Game/Preferences/PrefDatasGameStats.h"

using Vantor::Game::DevAids::HeadlessRun;
using Vantor::Game::DevAids::RunOptions;
using Vantor::Game::DevAids::RunSummary;

namespace {
RunSummary RunOnFreshStore(const RunOptions& o) {
  engine::PlayerPrefs::UseMemory();
  engine::PlayerPrefs::DeleteAll();
  return HeadlessRun(o);
}

RunOptions Desert(uint32_t seed, float maxSeconds) {
  RunOptions o;
  o.level = "desert";
  o.seed = seed;
  o.maxSeconds = maxSeconds;
  o.contentDir = testsupport::SourceDir() + "/content";
  return o;
}
}  // namespace

// The demo level played twice from the same seed on a fresh store: the same
// run, a real one (the car drives, the turret fires, zombies are hit), an
// allowed ending, and the store holding what the summary reports.
TEST(DesertRun, SameSeedSameRunAndTheStoreHoldsItsResult) {
  engine::LogCapture quiet;
  RunOptions o = Desert(7, 25);
  RunSummary a = RunOnFreshStore(o);
  RunSummary b = RunOnFreshStore(o);
  EXPECT_EQ(a.ToText(), b.ToText());
  EXPECT_EQ(a, b);

  static const std::set<std::string> kEndings = {"wrecked", "stuck", "killed by a trigger",
                                                 "killed by a zombie", "time limit"};
  EXPECT_TRUE(kEndings.count(a.ending)) << a.ending;
  EXPECT_GT(a.drivingTime, 5.0) << a.ToText();
  EXPECT_GT(a.shotsFired, 0) << a.ToText();
  EXPECT_GT(a.hits, 0) << a.ToText();
  EXPECT_EQ(a.bestCount, a.hits);  // a fresh store: this run is the best

  Vantor::Game::Preferences::PrefDatasGameStats stats;
  EXPECT_EQ(stats.CountCoins(), b.coinBalance);
  EXPECT_EQ(stats.CountCoins(), b.coinsCollected);
  EXPECT_EQ(stats.CountHits(), b.bestCount);
}

// Clips move models only, so a run whose limbs and hatches are not posed
// (nothing draws it) plays exactly as one that poses them.
TEST(DesertRun, PosingLimbsChangesNothingInTheGame) {
  engine::LogCapture quiet;
  RunOptions o = Desert(3, 12);
  RunSummary still = RunOnFreshStore(o);
  o.poses = true;
  RunSummary posed = RunOnFreshStore(o);
  EXPECT_EQ(still.ToText(), posed.ToText());
  EXPECT_GT(posed.hits, 0) << posed.ToText();
}
