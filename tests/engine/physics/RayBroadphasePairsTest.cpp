// The ray index finds the pairs of a moved box in its columns instead of
// Bullet's tree walk, and keeps Bullet's books itself for a box set again
// unchanged; the pair cache and the stage lists must come out as Bullet's
// own would (the same pairs in the same order: the order the solver meets
// them).
#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <vector>

#include "engine/physics/RayBroadphase.h"

namespace {

// Two broadphases fed the same calls.
struct Twin {
  engine::RayBroadphase ours;
  btDbvtBroadphase bullet;
  std::vector<btBroadphaseProxy*> a, b;  // the same object in both, by index

  // A broadphase frees its pair cache but not the proxies still in it.
  ~Twin() {
    while (!a.empty()) Destroy(a.size() - 1);
  }

  void Create(const btVector3& mn, const btVector3& mx, int group, int mask) {
    a.push_back(ours.createProxy(mn, mx, 0, nullptr, group, mask, nullptr));
    b.push_back(bullet.createProxy(mn, mx, 0, nullptr, group, mask, nullptr));
  }
  void Move(size_t i, const btVector3& mn, const btVector3& mx) {
    ours.setAabb(a[i], mn, mx, nullptr);
    bullet.setAabb(b[i], mn, mx, nullptr);
  }
  void Destroy(size_t i) {
    ours.destroyProxy(a[i], nullptr);
    bullet.destroyProxy(b[i], nullptr);
    a.erase(a.begin() + static_cast<long>(i));
    b.erase(b.begin() + static_cast<long>(i));
  }
  void Step() {
    ours.calculateOverlappingPairs(nullptr);
    bullet.calculateOverlappingPairs(nullptr);
  }
  // Pairs by the objects' ids, in the cache's order.
  static std::vector<std::pair<int, int>> Pairs(btDbvtBroadphase& bp) {
    std::vector<std::pair<int, int>> out;
    btBroadphasePairArray& pairs = bp.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i)
      out.emplace_back(pairs[i].m_pProxy0->m_uniqueId, pairs[i].m_pProxy1->m_uniqueId);
    return out;
  }
  // The stage lists by the objects' ids (they decide when and in which
  // order proxies go over to the fixed set, and so its tree).
  static std::vector<std::vector<int>> Stages(btDbvtBroadphase& bp) {
    std::vector<std::vector<int>> out;
    for (btDbvtProxy* root : bp.m_stageRoots) {
      out.emplace_back();
      for (btDbvtProxy* p = root; p; p = p->links[1]) out.back().push_back(p->m_uniqueId);
    }
    return out;
  }
  void ExpectSame(const char* when, int step) {
    ASSERT_EQ(Pairs(ours), Pairs(bullet)) << when << " of step " << step;
    ASSERT_EQ(ours.m_newpairs, bullet.m_newpairs) << when << " of step " << step;
    ASSERT_EQ(Stages(ours), Stages(bullet)) << when << " of step " << step;
    ASSERT_EQ(ours.m_updates_call, bullet.m_updates_call) << when << " of step " << step;
    // The boxes as last set (a box that stays in its leaf is still taken).
    for (size_t i = 0; i < a.size(); ++i) {
      ASSERT_EQ(a[i]->m_aabbMin, b[i]->m_aabbMin) << when << " of step " << step << ", object " << i;
      ASSERT_EQ(a[i]->m_aabbMax, b[i]->m_aabbMax) << when << " of step " << step << ", object " << i;
    }
  }
};

TEST(RayBroadphasePairs, MovedBoxesLeaveThePairCacheAndStagesAsBulletWould) {
  Twin t;
  std::mt19937 rng(7);
  auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  auto box = [&](float x, float z, float half) {
    return std::make_pair(btVector3(x - half, 0, z - half), btVector3(x + half, 2 * half, z + half));
  };
  // Three kinds: two accept each other, the third only the first (some
  // pairs the filter refuses, as triggers among scenery).
  const int groups[3] = {1, 2, 4}, masks[3] = {7, 1, 1};
  // A ground slab and walls (listed apart from the columns), then a crowd
  // packed into 60 x 60 m so that a moved box meets several at once.
  t.Create(btVector3(-60, -1, -550), btVector3(60, 0, 550), 1, 7);
  t.Create(btVector3(-61, 0, -550), btVector3(-60, 5, 550), 1, 7);
  t.Create(btVector3(60, 0, -550), btVector3(61, 5, 550), 1, 7);
  for (int i = 0; i < 150; ++i) {
    auto [mn, mx] = box(uni(-30, 30), uni(-30, 30), uni(0.3f, 2.5f));
    const int k = i % 3;
    t.Create(mn, mx, groups[k], masks[k]);
  }
  t.Step();
  ASSERT_NO_FATAL_FAILURE(t.ExpectSame("after creating", 0));

  for (int step = 1; step <= 120; ++step) {
    for (int m = 0; m < 25; ++m) {
      const size_t i = 3 + std::uniform_int_distribution<size_t>(0, t.a.size() - 4)(rng);
      btVector3 mn = static_cast<btDbvtProxy*>(t.b[i])->m_aabbMin;
      btVector3 mx = static_cast<btDbvtProxy*>(t.b[i])->m_aabbMax;
      const float roll = uni(0, 1);
      if (roll < 0.1f) {
        // The same box again.
      } else if (roll < 0.5f) {
        const btVector3 d(uni(-0.3f, 0.3f), 0, uni(-0.3f, 0.3f));  // creeping: some stay in their leaf
        mn += d, mx += d;
      } else if (roll < 0.8f) {
        std::tie(mn, mx) = box(uni(-30, 30), uni(-30, 30), uni(0.3f, 2.5f));  // a jump across the crowd
      } else if (roll < 0.85f) {
        std::tie(mn, mx) = box(uni(-30, 30), uni(-30, 30), uni(10, 14));  // wide: several columns
      } else if (roll < 0.95f) {
        mx += btVector3(uni(60, 90), 0, 0);  // long enough for the walls' list
      } else {
        mn -= btVector3(uni(100, 200), 0, uni(100, 200));  // more columns than the search looks at
      }
      t.Move(i, mn, mx);
      ASSERT_NO_FATAL_FAILURE(t.ExpectSame("after a move", step));
    }
    if (step % 10 == 0) {
      t.Destroy(3 + static_cast<size_t>(step) % (t.a.size() - 3));
      auto [mn, mx] = box(uni(-30, 30), uni(-30, 30), 1);
      t.Create(mn, mx, 1, 7);
    }
    t.Step();
    ASSERT_NO_FATAL_FAILURE(t.ExpectSame("after the step", step));
  }
  // The crowd met itself often enough for the order to matter.
  EXPECT_GT(t.Pairs(t.bullet).size(), 50u);
}

TEST(RayBroadphasePairs, ACreepingCrowdLeavesThePairCacheAsBulletWould) {
  // Zombie-sized boxes packed into 12 x 12 m creep a few centimetres at a
  // time (most stay in their cells, some leave their leaves), and a
  // car-sized box drives through them.
  Twin t;
  std::mt19937 rng(11);
  auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  t.Create(btVector3(-60, -1, -550), btVector3(60, 0, 550), 1, 7);
  for (int i = 0; i < 120; ++i) {
    const btVector3 at(uni(-6, 6), 0, uni(-6, 6));
    t.Create(at - btVector3(0.35f, 0, 0.35f), at + btVector3(0.35f, 1.8f, 0.35f), i % 2 ? 2 : 1, i % 2 ? 1 : 7);
  }
  const size_t car = t.a.size();
  t.Create(btVector3(-1, 0, -20), btVector3(1, 1.5f, -16), 1, 7);
  t.Step();
  ASSERT_NO_FATAL_FAILURE(t.ExpectSame("after creating", 0));
  for (int step = 1; step <= 150; ++step) {
    for (size_t i = 1; i < car; ++i) {
      if (uni(0, 1) < 0.5f) continue;
      const btVector3 d(uni(-0.06f, 0.06f), 0, uni(-0.06f, 0.06f));
      auto* p = static_cast<btDbvtProxy*>(t.b[i]);
      t.Move(i, p->m_aabbMin + d, p->m_aabbMax + d);
      ASSERT_NO_FATAL_FAILURE(t.ExpectSame("after a creep", step));
    }
    const btVector3 drive(0, 0, 0.25f);
    auto* c = static_cast<btDbvtProxy*>(t.b[car]);
    t.Move(car, c->m_aabbMin + drive, c->m_aabbMax + drive);
    t.Step();
    ASSERT_NO_FATAL_FAILURE(t.ExpectSame("after the step", step));
  }
  EXPECT_GT(t.Pairs(t.bullet).size(), 50u);
}

TEST(RayBroadphasePairs, AnEmptyBoxIsListedNowhereAndMayMoveAgain) {
  // A box whose low corner lies above its high one reaches no column; set
  // again (its leaf moves), it must still be found nowhere, and leave.
  engine::RayBroadphase bp;
  btBroadphaseProxy* near = bp.createProxy(btVector3(0, 0, 0), btVector3(1, 1, 1), 0, nullptr, 1, 1, nullptr);
  // Across a column's edge (16 m): its first column lies beyond its last.
  const btVector3 lo(17, 3, 3), hi(15, 2, 2);
  btBroadphaseProxy* empty = bp.createProxy(lo, hi, 0, nullptr, 1, 1, nullptr);
  for (float step : {0.25f, 0.5f, 40.f}) bp.setAabb(empty, lo + btVector3(step, 0, 0), hi + btVector3(step, 0, 0), nullptr);
  bp.destroyProxy(empty, nullptr);
  bp.destroyProxy(near, nullptr);
  EXPECT_EQ(bp.getOverlappingPairCache()->getNumOverlappingPairs(), 0);
}

}  // namespace
