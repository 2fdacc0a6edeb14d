#include <gtest/gtest.h>

#include "vantor/Game/DevAids/BalanceReport.h"

using Vantor::Game::DevAids::BalanceReport;
using Vantor::Game::DevAids::RunSummary;

namespace {
RunSummary Ran(double time, int hits, const std::string& ending, double distance,
               std::vector<std::string> achieved = {}) {
  RunSummary r;
  r.drivingTime = time;
  r.hits = hits;
  r.ending = ending;
  r.distance = distance;
  r.achievementsUnlocked = std::move(achieved);
  return r;
}
}  // namespace

// The numbers a designer reads: medians of odd and even counts, shares of
// endings and of runs reaching a distance, achievements counted per run.
TEST(BalanceReport, DistributionsSharesAndCounts) {
  BalanceReport r;
  r.level = "desert";
  r.runs = {Ran(10, 1, "stuck", 100), Ran(40, 5, "wrecked", 900, {"a"}), Ran(20, 3, "stuck", 300)};
  auto d = r.Distributions();
  ASSERT_EQ(d.size(), 5u);
  EXPECT_EQ(d[0].name, "driving time");
  EXPECT_DOUBLE_EQ(d[0].median, 20);
  EXPECT_DOUBLE_EQ(d[0].mean, 70.0 / 3);
  EXPECT_DOUBLE_EQ(d[0].min, 10);
  EXPECT_DOUBLE_EQ(d[0].max, 40);
  r.runs.push_back(Ran(30, 4, "time limit", 880, {"a", "b"}));
  EXPECT_DOUBLE_EQ(r.Distributions()[0].median, 25);  // even count: the middle two
  EXPECT_DOUBLE_EQ(r.ShareEnding("stuck"), 0.5);
  EXPECT_DOUBLE_EQ(r.ShareEnding("killed by a zombie"), 0);
  EXPECT_DOUBLE_EQ(r.ShareReaching(880), 0.5);
  EXPECT_EQ(r.Achievements(), (std::map<std::string, int>{{"a", 2}, {"b", 1}}));
  EXPECT_EQ(r.Endings().at("stuck"), 2);
  EXPECT_DOUBLE_EQ(BalanceReport{}.ShareEnding("stuck"), 0);
}

// The page stands alone (no scripts, styles or images fetched), draws its
// plots as inline SVG, and escapes what it shows.
TEST(BalanceReport, PageIsSelfContainedAndEscaped) {
  BalanceReport r;
  r.level = "<desert & co>";
  r.runs = {Ran(10, 1, "stuck", 100), Ran(12, 2, "wrecked", 200, {"hit 50 zombies in one round"})};
  const std::string html = r.ToHtml();
  EXPECT_NE(html.find("<svg"), std::string::npos);
  EXPECT_NE(html.find("&lt;desert &amp; co&gt;"), std::string::npos);
  EXPECT_EQ(html.find("<desert"), std::string::npos);
  for (const char* fetch : {"<script", "<link", "<img", "src=", "url(", "https:"})
    EXPECT_EQ(html.find(fetch), std::string::npos) << fetch;
  for (const char* part : {"How runs ended", "Where along the road", "Achievements reached", "hits",
                           "gifts taken", "coins collected", "driving time"})
    EXPECT_NE(html.find(part), std::string::npos) << part;
  const std::string json = r.ToJson();
  EXPECT_NE(json.find("\"level\": \"<desert & co>\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"endings\": {\"stuck\": 1, \"wrecked\": 1}"), std::string::npos) << json;
}
