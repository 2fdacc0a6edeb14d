// The ray index's quick box question (AnyInBox: does a leaf meeting the box
// pass a test?) must answer as a search of aabbTest's list would, and ask
// only about leaves on that list.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "engine/physics/RayBroadphase.h"

namespace {

struct Listed : btBroadphaseAabbCallback {
  std::set<const btBroadphaseProxy*> proxies;
  bool process(const btBroadphaseProxy* proxy) override {
    proxies.insert(proxy);
    return true;
  }
};

// What AnyInBox asks about, and which of them pass.
struct Asker {
  std::set<int> pass;  // by unique id
  bool all = false;
  std::set<const btBroadphaseProxy*> asked;
  static bool Accept(const void* context, const btBroadphaseProxy* proxy) {
    auto* self = static_cast<Asker*>(const_cast<void*>(context));
    self->asked.insert(proxy);
    return self->all || self->pass.count(proxy->m_uniqueId) > 0;
  }
};

TEST(RayBroadphaseBox, AnyInBoxAnswersAsTheBoxTestsListWould) {
  engine::RayBroadphase bp;
  std::vector<btBroadphaseProxy*> proxies;
  auto add = [&](const btVector3& mn, const btVector3& mx) {
    proxies.push_back(bp.createProxy(mn, mx, 0, nullptr, 1, 1, nullptr));
  };
  // A ground slab and walls (kept apart from the columns), a crowd, and
  // some moved after they were placed, a few of them far.
  add(btVector3(-60, -1, -550), btVector3(60, 0, 550));
  add(btVector3(-61, 0, -550), btVector3(-60, 5, 550));
  add(btVector3(60, 0, -550), btVector3(61, 5, 550));
  std::mt19937 rng(3);
  auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  for (int i = 0; i < 200; ++i) {
    const btVector3 at(uni(-50, 50), uni(0, 3), uni(-50, 50)), half(uni(0.2f, 2), uni(0.2f, 2), uni(0.2f, 2));
    add(at - half, at + half);
  }
  for (int i = 0; i < 40; ++i) {
    const btVector3 at(uni(-50, 50), uni(0, 3), uni(-50, 50) + (i % 8 == 0 ? 300.f : 0.f));
    bp.setAabb(proxies[static_cast<size_t>(3 + i * 5)], at - btVector3(1, 1, 1), at + btVector3(1, 1, 1), nullptr);
  }
  bp.calculateOverlappingPairs(nullptr);

  // Boxes: small ones inside a column and across column edges, a leaf's
  // own box (faces touching), points, a long thin one, one over more
  // columns than the index looks at, and one meeting nothing.
  std::vector<std::pair<btVector3, btVector3>> boxes;
  for (int i = 0; i < 300; ++i) {
    const btVector3 at(uni(-55, 55), uni(-1, 4), uni(-55, 55));
    const btVector3 half(uni(0, 3), uni(0, 2), uni(0, 3));
    boxes.emplace_back(at - half, at + half);
  }
  for (int i = 0; i < 40; ++i) {
    auto* p = static_cast<btDbvtProxy*>(proxies[static_cast<size_t>(3 + i * 4)]);
    boxes.emplace_back(p->leaf->volume.Mins(), p->leaf->volume.Maxs());
    boxes.emplace_back(p->leaf->volume.Maxs(), p->leaf->volume.Maxs());
  }
  boxes.emplace_back(btVector3(16, 1, -40), btVector3(16, 1, 40));
  boxes.emplace_back(btVector3(-48, 0.5f, -48), btVector3(48, 1, 48));
  boxes.emplace_back(btVector3(500, 10, 500), btVector3(501, 11, 501));

  // Tests that pass everything, nothing, a scattering, or only the ground.
  std::set<int> some;
  for (size_t i = 0; i < proxies.size(); i += 7) some.insert(proxies[i]->m_uniqueId);
  struct Case {
    const char* name;
    bool all;
    std::set<int> pass;
  };
  const Case cases[] = {
      {"everything", true, {}},
      {"nothing", false, {}},
      {"a scattering", false, some},
      {"the ground", false, {proxies[0]->m_uniqueId}},
  };
  int yes = 0, no = 0;
  for (const Case& c : cases) {
    for (size_t b = 0; b < boxes.size(); ++b) {
      const auto& [lo, hi] = boxes[b];
      Listed listed;
      bp.aabbTest(lo, hi, listed);
      const bool expected = std::any_of(listed.proxies.begin(), listed.proxies.end(), [&](const btBroadphaseProxy* p) {
        return c.all || c.pass.count(p->m_uniqueId) > 0;
      });
      Asker asker;
      asker.all = c.all;
      asker.pass = c.pass;
      const bool got = bp.AnyInBox(lo, hi, [&](const btBroadphaseProxy* p) { return Asker::Accept(&asker, p); });
      EXPECT_EQ(got, expected) << c.name << ", box " << b;
      for (const btBroadphaseProxy* p : asker.asked)
        EXPECT_TRUE(listed.proxies.count(p)) << c.name << ", box " << b << ": asked about leaf " << p->m_uniqueId;
      (got ? yes : no)++;
    }
  }
  // Both answers came up often.
  EXPECT_GT(yes, 100);
  EXPECT_GT(no, 100);
  for (btBroadphaseProxy* p : proxies) bp.destroyProxy(p, nullptr);
}

// The index's aabbTest looks only at objects whose bounds meet the box
// across the ground plane; it must hand on the leaves Bullet's own walk of
// the same trees hands on, in the same order.
TEST(RayBroadphaseBox, AabbTestHandsOnWhatBulletsWalkHandsOn) {
  struct Ordered : btBroadphaseAabbCallback {
    std::vector<int> ids;
    bool process(const btBroadphaseProxy* proxy) override {
      ids.push_back(proxy->m_uniqueId);
      return true;
    }
  };
  engine::RayBroadphase bp;
  std::vector<btBroadphaseProxy*> proxies;
  auto add = [&](const btVector3& mn, const btVector3& mx) {
    proxies.push_back(bp.createProxy(mn, mx, 0, nullptr, 1, 1, nullptr));
  };
  // Ground and a wall (listed apart), a crowd packed across column edges
  // (16 m), wide objects over several columns, and moves (some leave their
  // leaves, some go over to the fixed set after a step).
  add(btVector3(-60, -1, -550), btVector3(60, 0, 550));
  add(btVector3(60, 0, -550), btVector3(61, 5, 550));
  std::mt19937 rng(5);
  auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  for (int i = 0; i < 300; ++i) {
    const btVector3 at(uni(-20, 20), uni(0, 2), uni(-20, 20));
    const btVector3 half = i % 25 == 0 ? btVector3(uni(6, 20), 1, uni(6, 20)) : btVector3(0.35f, 0.9f, 0.35f);
    add(at - half, at + half);
  }
  for (int step = 0; step < 3; ++step) {
    for (size_t i = 2; i < proxies.size(); i += 3) {
      auto* p = static_cast<btDbvtProxy*>(proxies[i]);
      const btVector3 d(uni(-0.5f, 0.5f), 0, uni(-0.5f, 0.5f));
      bp.setAabb(p, p->m_aabbMin + d, p->m_aabbMax + d, nullptr);
    }
    bp.calculateOverlappingPairs(nullptr);
  }
  // Boxes: a zombie's, a car's, across column edges, one leaf's own box,
  // a point on a leaf's corner, a flat one, over more columns than the
  // index looks at, and far from everything.
  std::vector<std::pair<btVector3, btVector3>> boxes;
  for (int i = 0; i < 200; ++i) {
    const btVector3 at(uni(-22, 22), uni(-1, 3), uni(-22, 22));
    const btVector3 half = i % 2 ? btVector3(0.4f, 1, 0.4f) : btVector3(uni(0.5f, 4), uni(0, 1), uni(0.5f, 4));
    boxes.emplace_back(at - half, at + half);
  }
  for (size_t i = 2; i < proxies.size(); i += 30) {
    auto* p = static_cast<btDbvtProxy*>(proxies[i]);
    boxes.emplace_back(p->leaf->volume.Mins(), p->leaf->volume.Maxs());
    boxes.emplace_back(p->leaf->volume.Maxs(), p->leaf->volume.Maxs());
  }
  boxes.emplace_back(btVector3(-16, 1, -16), btVector3(16, 1, 16));
  boxes.emplace_back(btVector3(-100, 0, -100), btVector3(100, 2, 100));
  boxes.emplace_back(btVector3(400, 0, 400), btVector3(401, 2, 401));
  size_t handed = 0;
  for (size_t b = 0; b < boxes.size(); ++b) {
    const auto& [lo, hi] = boxes[b];
    Ordered ours, bullet;
    bp.aabbTest(lo, hi, ours);
    bp.btDbvtBroadphase::aabbTest(lo, hi, bullet);
    EXPECT_EQ(ours.ids, bullet.ids) << "box " << b;
    handed += bullet.ids.size();
  }
  // The boxes met crowds, not only the ground.
  EXPECT_GT(handed, 4 * boxes.size());
  for (btBroadphaseProxy* p : proxies) bp.destroyProxy(p, nullptr);
}

}  // namespace

// The branch-free box test must answer as Bullet's Intersect does: boxes
// apart on each axis, touching faces and corners, a box inside another,
// NaN bounds (they meet nothing), infinite ones, and whatever the unused
// fourth lane holds.
TEST(RayBroadphaseBox, MeetsAnswersAsBulletsIntersect) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    btVector3 amin, amax, bmin, bmax;
  };
  std::vector<Case> cases = {
      {{0, 0, 0}, {1, 1, 1}, {0.5f, 0.5f, 0.5f}, {2, 2, 2}},   // overlap
      {{0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {2, 1, 1}},             // touching faces
      {{0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {2, 2, 2}},             // touching corners
      {{0, 0, 0}, {4, 4, 4}, {1, 1, 1}, {2, 2, 2}},             // inside
      {{-inf, -inf, -inf}, {inf, inf, inf}, {5, 5, 5}, {6, 6, 6}},
      {{0, 0, 0}, {1, 1, 1}, {nan, 0, 0}, {2, 1, 1}},
      {{0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {1, 1, nan}},
      {{nan, nan, nan}, {nan, nan, nan}, {0, 0, 0}, {1, 1, 1}},
  };
  // Apart on one axis only, by a little and by a lot, on either side.
  for (int axis = 0; axis < 3; ++axis)
    for (float gap : {1e-6f, 0.5f, 1e6f})
      for (float side : {-1.f, 1.f}) {
        btVector3 bmin(0, 0, 0), bmax(1, 1, 1);
        bmin[axis] = side > 0 ? 1 + gap : -1 - gap;
        bmax[axis] = side > 0 ? 2 + gap : -gap;
        cases.push_back({{0, 0, 0}, {1, 1, 1}, bmin, bmax});
      }
  // Random boxes about the same place, so that both answers come up often.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> at(-2, 2), size(0, 3);
  for (int i = 0; i < 2000; ++i) {
    btVector3 a(at(rng), at(rng), at(rng)), b(at(rng), at(rng), at(rng));
    btVector3 sa(size(rng), size(rng), size(rng)), sb(size(rng), size(rng), size(rng));
    cases.push_back({a, a + sa, b, b + sb});
  }
  int meeting = 0, apart = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    Case c = cases[i];
    for (float fourth : {0.f, nan, -inf}) {
      c.amin[3] = c.amax[3] = c.bmin[3] = c.bmax[3] = fourth;
      const btDbvtVolume a = btDbvtVolume::FromMM(c.amin, c.amax), b = btDbvtVolume::FromMM(c.bmin, c.bmax);
      const bool bullet = Intersect(a, b);
      EXPECT_EQ(engine::Meets(a, b), bullet) << "case " << i;
      EXPECT_EQ(engine::Meets(c.amin, c.amax, c.bmin, c.bmax), bullet) << "case " << i;
      EXPECT_EQ(engine::Meets(b, a), Intersect(b, a)) << "case " << i;
      (bullet ? meeting : apart)++;
    }
  }
  EXPECT_GT(meeting, 500) << "the random boxes give both answers often";
  EXPECT_GT(apart, 500);
}
