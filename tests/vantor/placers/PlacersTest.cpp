/*
 * Checks three ways of scattering props: one reuses its templates over the child points, one uses
 * each template at most once, and one draws free positions within an area. Placers are built under
 * construction, configured, then finished, and the next frame does the placing. Some tests check
 * rules that must hold for any draw. Others seed the shared random generator, run the frame, seed
 * it again and repeat the draws by hand, so they depend on the exact number and order of draws the
 * placers make.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "vantor/Game/PuttRandomly/PuttRandomly.h"
#include "vantor/Game/SimplePlacer/SimplePlacer.h"
#include "vantor/Game/SimplePlacer_Once/SimplePlacer_Once.h"
#include "vantor/Game/Utils.h"

using namespace engine;
namespace SP = Vantor::Game::SimplePlacer;
namespace SPO = Vantor::Game::SimplePlacer_Once;
namespace PR = Vantor::Game::PuttRandomly;

namespace {
struct PlacerScene : ::testing::Test {
  // The generator is shared state outside the world, so it is seeded before each test to keep one
  // test's draws from affecting the next.
  void SetUp() override { Vantor::Game::Utils::SeedForRun(1234); }
  std::vector<Ref<GameObject>> Templates(int n) {
    std::vector<Ref<GameObject>> out;
    for (int i = 0; i < n; ++i) out.emplace_back(w.CreateTemplate("prop" + std::to_string(i)));
    return out;
  }
  // Returns the placer still under construction, with its points 10 units apart along x. The
  // caller adds and configures the component and then calls FinishConstruction.
  GameObject* Placer(int points) {
    GameObject* p = w.CreateUnderConstruction("placer");
    for (int i = 0; i < points; ++i)
      w.CreateGameObject("p" + std::to_string(i), p->transform())
          ->transform()
          ->SetLocalPosition(Vec3(static_cast<float>(i) * 10.f, 0, 0));
    return p;
  }
  // The turn about the vertical axis, in degrees.
  static float Yaw(const GameObject* g) { return Math::EulerAngles(g->transform()->rotation()).y; }
  World w;
};

/// A PuttRandomly whose area is centred on `at`, placing `kinds` at the next frame.
PR::PuttRandomly* Putter(World& world, const Vec3& at, PR::Size size, std::vector<PR::PrefabPut> kinds) {
  GameObject* p = world.CreateUnderConstruction("area");
  // The area's position, size and kinds are set before construction finishes, so the component has
  // its full setup when it comes alive.
  p->transform()->SetPosition(at);
  auto* putter = p->AddComponent<PR::PuttRandomly>();
  putter->size = size;
  putter->prefabs = std::move(kinds);
  world.FinishConstruction(p);
  return putter;
}
}  // namespace

TEST_F(PlacerScene, SimplePlacerUsesEveryTemplateOnceBeforeAnyAgain) {
  // One lucky shuffle could hide a repeat, so the check runs over 20 rounds. They are not reseeded
  // here, which lets each continue the random sequence.
  for (int round = 0; round < 20; ++round) {
    World fresh;
    std::vector<Ref<GameObject>> t;
    for (int i = 0; i < 3; ++i) t.emplace_back(fresh.CreateTemplate("prop" + std::to_string(i)));
    GameObject* p = fresh.CreateUnderConstruction("placer");
    // Seven points for three templates give two full blocks, points 1-3 and 4-6, and one point
    // left over that is not checked. Within a block the order is free, but the three names must
    // differ.
    for (int i = 0; i < 7; ++i) fresh.CreateGameObject("pt", p->transform());
    auto* placer = p->AddComponent<SP::SimplePlacer>();
    placer->pref = t;
    fresh.FinishConstruction(p);
    // Finishing construction places nothing yet; the work is done in the first frame.
    EXPECT_FALSE(placer->isArrangeDone());
    fresh.Frame(0.02f);
    ASSERT_TRUE(placer->isArrangeDone());
    ASSERT_EQ(placer->units().size(), 7u);
    for (int block : {0, 3}) {
      std::set<std::string> names;
      for (int i = block; i < block + 3; ++i) names.insert(placer->units()[static_cast<size_t>(i)].Unit->name());
      EXPECT_EQ(names.size(), 3u) << "points " << block + 1 << "-" << block + 3 << " repeat a template";
    }
  }
}

TEST_F(PlacerScene, SimplePlacerWithNothingToPlaceStillReportsDone) {
  GameObject* p = Placer(3);
  // No templates are assigned although three points exist. The placer must still report done, or
  // code waiting for that flag would wait forever.
  auto* placer = p->AddComponent<SP::SimplePlacer>();
  w.FinishConstruction(p);
  w.Frame(0.02f);
  EXPECT_TRUE(placer->isArrangeDone());
  EXPECT_TRUE(placer->units().empty());
}

TEST_F(PlacerScene, SimplePlacerOnceFillsEveryPointOnceAndStopsWhenFull) {
  struct Case {
    int templates, points;
    size_t placed;
  };
  // The smaller count decides: 4 templates on 4 points place 4, 6 on 3 place 3, and 2 on 5 place 2
  // with three points left free.
  for (Case c : {Case{4, 4, 4}, Case{6, 3, 3}, Case{2, 5, 2}}) {
    World fresh;
    std::vector<Ref<GameObject>> t;
    for (int i = 0; i < c.templates; ++i) t.emplace_back(fresh.CreateTemplate("prop" + std::to_string(i)));
    GameObject* p = fresh.CreateUnderConstruction("placer");
    for (int i = 0; i < c.points; ++i) fresh.CreateGameObject("pt", p->transform());
    auto* placer = p->AddComponent<SPO::SimplePlacer_Once>();
    placer->pref = t;
    fresh.FinishConstruction(p);
    // The points are gathered when construction finishes, before the frame that places anything.
    EXPECT_EQ(placer->unitPoints().size(), static_cast<size_t>(c.points));
    fresh.Frame(0.02f);
    EXPECT_TRUE(placer->isArrangeDone());
    ASSERT_EQ(placer->units().size(), c.placed);
    std::set<Transform*> used;
    size_t i = 0;
    for (auto& u : placer->units()) {
      used.insert(u.Position.get());
      EXPECT_EQ(u.Unit->name(), "prop" + std::to_string(i++));  // templates in pref order
      EXPECT_EQ(u.Unit->transform()->position(), u.Position->position());
    }
    // The set drops duplicates, so a size below the number of props would mean that two of them
    // share a point.
    EXPECT_EQ(used.size(), c.placed);  // each point at most once
  }
}

TEST_F(PlacerScene, NinetyDegreeTurnsAreWholeMultiplesAddedToTheBase) {
  GameObject* p = Placer(40);
  auto* placer = p->AddComponent<SP::SimplePlacer>();
  placer->pref = Templates(2);
  placer->firstRotation = 15;
  placer->randomRotation = true;
  placer->randomNinetyDegree = true;
  w.FinishConstruction(p);
  w.Frame(0.02f);
  for (auto& u : placer->units()) {
    // Taking off the base turn must leave a multiple of 90. A yaw of 285 gives (285 - 15) / 90 =
    // 3, while 60 would give 0.5 and fail.
    float k = (Yaw(u.Unit.get()) - 15.f) / 90.f;
    EXPECT_NEAR(k, std::round(k), 1e-3f);
  }
}

// Without randomRotation every prop takes the base turn, and no draw is spent on it.
TEST_F(PlacerScene, WithoutRandomRotationEveryPropTakesTheBaseTurn) {
  GameObject* p = Placer(4);
  auto* placer = p->AddComponent<SP::SimplePlacer>();
  placer->pref = Templates(2);
  placer->firstRotation = 30;
  placer->randomNinetyDegree = true;  // plays no part without randomRotation
  w.FinishConstruction(p);
  w.Frame(0.02f);
  ASSERT_EQ(placer->units().size(), 4u);
  for (auto& u : placer->units()) EXPECT_NEAR(Yaw(u.Unit.get()), 30.f, 1e-3f);
}

// Each template takes the free point at a drawn index, replayed here from
// the same seed.
TEST_F(PlacerScene, SimplePlacerOnceDrawsAFreePointForEachTemplate) {
  using Vantor::Game::Utils;
  // Counts the props that did not land on the point of their own index. A placer that simply
  // walked the points in order would leave this at zero.
  int reordered = 0;
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    World fresh;
    std::vector<Ref<GameObject>> t;
    for (int i = 0; i < 4; ++i) t.emplace_back(fresh.CreateTemplate("prop" + std::to_string(i)));
    GameObject* p = fresh.CreateUnderConstruction("placer");
    std::vector<Transform*> points;
    for (int i = 0; i < 5; ++i) points.push_back(fresh.CreateGameObject("pt", p->transform())->transform());
    auto* placer = p->AddComponent<SPO::SimplePlacer_Once>();
    placer->pref = t;
    fresh.FinishConstruction(p);
    // Seeded after construction and right before the frame, so the frame's draws start at the head
    // of the sequence that the replay below repeats.
    Utils::SeedForRun(seed);
    fresh.Frame(0.02f);
    ASSERT_EQ(placer->units().size(), 4u);
    Utils::SeedForRun(seed);
    std::vector<Transform*> free = points;
    auto u = placer->units().begin();
    for (int i = 0; i < 4; ++i, ++u) {
      // The upper bound is inclusive, hence size - 1: the first draw is from 0..4, the next from
      // 0..3, down to 0..1 for the fourth template.
      const int k = Utils::RandomRange(0, static_cast<int>(free.size()) - 1);
      EXPECT_EQ(u->Position.get(), free[static_cast<size_t>(k)]) << "seed " << seed << " template " << i;
      if (free[static_cast<size_t>(k)] != points[static_cast<size_t>(i)]) ++reordered;
      // Erasing keeps the order of the remaining points. Swapping in the last point instead would
      // make later indices name other points than the placer uses.
      free.erase(free.begin() + k);
    }
  }
  EXPECT_GT(reordered, 0);
}

// One prop, replayed from the same seed: the count, the centre (x, then
// z), the turn (twice a draw of 0..180 on the base turn), then the look's
// scale; the area is centred on the placer in x and z.
TEST_F(PlacerScene, PuttRandomlyPlacesTurnsAndScalesAPropAsDrawn) {
  using Vantor::Game::Utils;
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    World fresh;
    GameObject* tpl = fresh.CreateTemplate("crate");
    // The template's child named sprite receives the random scale; the prop's own transform keeps
    // scale 1, as checked at the end.
    fresh.CreateTemplate("sprite", tpl->transform());
    PR::PrefabPut kind;
    kind.unitPrefab = tpl;
    kind.amount = kind.amountMax = 1;
    kind.sizeMin = {1, 1};
    kind.putRotate = 10;
    kind.randomRotate = true;
    kind.randomSpriteScale = true;
    kind.spriteMin = 0.5f;
    kind.spriteMax = 1.5f;
    PR::PuttRandomly* putter = Putter(fresh, Vec3(100, 2, 50), {20, 10}, {kind});
    Utils::SeedForRun(seed);
    fresh.Frame(0.02f);
    ASSERT_EQ(putter->arrange().size(), 1u);
    Utils::SeedForRun(seed);
    // The count costs a draw even when its range is 1..1. Leaving this call out would shift each
    // value after it.
    Utils::RandomRange(1, 1);
    const float cx = Utils::RandomRange(0.f, 20.f);
    const float cz = Utils::RandomRange(0.f, 10.f);
    const float turn = 10 + 2 * Utils::RandomRange(0.f, 180.f);
    const float scale = Utils::RandomRange(0.5f, 1.5f);
    const auto& a = putter->arrange().front();
    // The draws run from 0 to the full size, so half the size is taken off to centre them: cx = 4
    // puts the prop at 100 + 4 - 10 = 94. The height comes straight from the placer.
    const Vec3 at(100 + cx - 10, 2, 50 + cz - 5);
    EXPECT_LT(Math::Distance(a.WorldPosition, at), 1e-3f) << seed;
    EXPECT_LT(Math::Distance(a.Prefab->transform()->position(), at), 1e-3f) << seed;
    EXPECT_LT(Math::Angle(a.Prefab->transform()->rotation(), Math::AngleAxis(turn, Math::Up)), 0.01f) << seed;
    EXPECT_LT(Math::Distance(a.Prefab->transform()->Find("sprite")->localScale(), Vec3(scale)), 1e-5f) << seed;
    EXPECT_EQ(a.Prefab->transform()->localScale(), Vec3(1)) << seed;
  }
}

// A 10 x 10 footprint in a 10 x 10 area: the second prop overlaps the first
// wherever it is drawn, so it spends exactly 15 candidates (30 draws).
TEST_F(PlacerScene, PuttRandomlySpendsFifteenCandidatesOnAPropThatDoesNotFit) {
  using Vantor::Game::Utils;
  PR::PrefabPut big;
  big.unitPrefab = w.CreateTemplate("house");
  big.amount = big.amountMax = 2;
  big.sizeMin = {10, 10};
  PR::PuttRandomly* putter = Putter(w, Vec3(0), {10, 10}, {big});
  Utils::SeedForRun(99);
  w.Frame(0.02f);
  ASSERT_EQ(putter->arrange().size(), 1u);
  // The next number after the frame serves as a fingerprint of how many draws were spent. It
  // matches the replay if both used the same number.
  const float next = Utils::RandomRange(0.f, 1.f);
  Utils::SeedForRun(99);
  Utils::RandomRange(2, 2);
  // Two draws place the first prop, and the second uses 15 candidates of x and z each: 2 + 30 = 32
  // draws after the one for the count.
  for (int i = 0; i < 2 + 15 * 2; ++i) Utils::RandomRange(0.f, 10.f);
  EXPECT_EQ(next, Utils::RandomRange(0.f, 1.f));
}

TEST_F(PlacerScene, PuttRandomlyNeverOverlapsAndGivesUpAfterFifteenTries) {
  PR::PrefabPut big;
  big.unitPrefab = w.CreateTemplate("house");
  big.amount = big.amountMax = 6;
  big.sizeMin = {10, 10};
  big.randomRotate = true;
  big.onlyNintyDegrees = true;
  PR::PrefabPut none;
  none.unitPrefab = w.CreateTemplate("never");
  PR::PuttRandomly* putter = Putter(w, Vec3(100, 2, 50), {10, 10}, {big, none});
  w.Frame(0.02f);
  ASSERT_TRUE(putter->isArrangeDone());
  // The number placed depends on the draws, so it is bounded, not fixed. The first prop has
  // nothing to overlap.
  ASSERT_GE(putter->arrange().size(), 1u);  // the first always fits
  // Centres stay within a 10 x 10 area and must be 10 apart in x or z, so at most one fits near
  // each corner.
  EXPECT_LE(putter->arrange().size(), 4u);  // 10x10 footprints around a 10x10 area
  std::vector<PR::Rect> rects;
  for (auto& a : putter->arrange()) {
    // Each footprint is compared with those before it, which covers each pair once.
    for (auto& r : rects) EXPECT_FALSE(a.Location.Overlaps(r));
    rects.push_back(a.Location);
    EXPECT_FLOAT_EQ(a.WorldPosition.y, 2.f);
    EXPECT_EQ(a.Prefab->name(), "house");
    // Half of the 10 wide area is 5. The limit applies to the centre, so a footprint may stick out
    // over the edge.
    EXPECT_LE(std::fabs(a.WorldPosition.x - 100.f), 5.f + 1e-4f);
    float k = Yaw(a.Prefab.get()) / 90.f;
    EXPECT_NEAR(k, std::round(k), 1e-3f);
  }
  EXPECT_EQ(w.Find("never"), nullptr);  // amount 0..0 places nothing
  // Touching edges do not overlap.
  EXPECT_FALSE((PR::Rect{0, 0, 5, 5}).Overlaps(PR::Rect{5, 0, 5, 5}));
  // The first rectangle ends at 5 and this one starts at 4.9, so a strip 0.1 wide is shared.
  EXPECT_TRUE((PR::Rect{0, 0, 5, 5}).Overlaps(PR::Rect{4.9f, 0, 5, 5}));
}
