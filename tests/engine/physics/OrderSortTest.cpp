// The sync's change-list sort must give exactly what a plain sort and unique
// give, whichever way it takes (std::sort for short lists, by bytes for long
// ones), with or without a sorted prefix from the last pass.
#include "engine/physics/OrderSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace engine {
namespace {

struct Rec {};
using Entry = std::pair<uint64_t, Rec*>;

struct Case {
  std::string name;
  size_t count;    // distinct records
  uint64_t base;   // smallest order
  uint64_t step;   // orders spread base, base + step, ...
  size_t sorted;   // leading entries that form the kept, sorted run
  size_t repeats;  // entries listed a second time (after the run)
  bool reversed;   // the rest in falling order instead of shuffled
};

std::vector<Entry> Make(const Case& c, std::vector<Rec>& recs, std::mt19937& rng) {
  recs.assign(c.count, Rec{});
  std::vector<Entry> all;
  for (size_t i = 0; i < c.count; ++i) all.push_back({c.base + c.step * i, &recs[i]});
  std::shuffle(all.begin(), all.end(), rng);
  std::vector<Entry> v(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(c.sorted));
  std::sort(v.begin(), v.end());
  std::vector<Entry> rest(all.begin() + static_cast<std::ptrdiff_t>(c.sorted), all.end());
  for (size_t i = 0; i < c.repeats && i < all.size(); ++i) rest.push_back(all[i]);
  if (c.reversed)
    std::sort(rest.rbegin(), rest.rend());
  else
    std::shuffle(rest.begin(), rest.end(), rng);
  v.insert(v.end(), rest.begin(), rest.end());
  return v;
}

TEST(OrderSort, AgreesWithAFullSortAndUnique) {
  const std::vector<Case> cases = {
      {"empty", 0, 0, 1, 0, 0, false},
      {"one", 1, 5, 1, 0, 0, false},
      {"short shuffled", 20, 0, 1, 0, 0, false},
      {"just below the byte sort", 47, 100, 3, 0, 0, false},
      {"just at the byte sort", 48, 100, 3, 0, 0, false},
      {"crowd in one byte", 200, 0, 1, 0, 0, false},
      {"crowd over two bytes", 500, 7, 131, 0, 0, false},
      {"crowd sharing the low byte", 300, 0, 256, 0, 0, false},
      {"crowd high above zero", 400, uint64_t{1} << 40, 977, 0, 0, false},
      {"orders using all bytes", 100, 1, uint64_t{0x0101010101010101}, 0, 0, false},
      {"falling", 150, 10, 1, 0, 0, true},
      {"repeats", 300, 0, 5, 0, 120, false},
      {"kept run and new entries", 400, 3, 17, 250, 0, false},
      {"kept run, repeats of it and new entries", 400, 3, 17, 250, 100, false},
      {"kept run only", 100, 0, 1, 100, 0, false},
      {"kept run and a few new", 60, 0, 9, 55, 3, false},
  };
  std::mt19937 rng(12345);
  for (const Case& c : cases) {
    for (int round = 0; round < 3; ++round) {
      std::vector<Rec> recs;
      std::vector<Entry> v = Make(c, recs, rng);
      std::vector<Entry> want = v;
      std::sort(want.begin(), want.end());
      want.erase(std::unique(want.begin(), want.end()), want.end());
      std::vector<Entry> tmp;
      SortUniqueByOrder(v, c.sorted, tmp);
      EXPECT_EQ(v, want) << c.name << ", round " << round;

      std::vector<Entry> plain = Make(c, recs, rng);
      std::vector<Entry> sorted = plain;
      std::sort(sorted.begin(), sorted.end());
      SortByOrder(plain, 0, tmp);
      EXPECT_EQ(plain, sorted) << c.name << " (sort only), round " << round;
    }
  }
}

}  // namespace
}  // namespace engine
