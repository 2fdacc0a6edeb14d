// The box test before short rays (MayHitInBox): where it says nothing is
// near, no ray inside the box hits; where a ray inside it hits, it says so.
#include <random>
#include <vector>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

class PhysicsLayerBounds : public PhysicsTest {
 public:
  // Short rays starting near the shapes, each checked against the box around it.
  void CheckRays(const std::vector<Collider*>& near, int layerMask, QueryTriggerInteraction q, int& skipped,
                 int& hits) {
    std::mt19937 rng(11);
    auto u = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    for (int i = 0; i < 600; ++i) {
      const Vec3 at = near[static_cast<size_t>(i) % near.size()]->transform()->position();
      const Vec3 from = at + Vec3(u(-3, 3), u(-1.5f, 1.5f), u(-3, 3));
      const Vec3 dir = Math::Normalized(Vec3(u(-1, 1), u(-0.5f, 0.5f), u(-1, 1)));
      const float reach = u(0.2f, 3);
      const Vec3 to = from + dir * reach;
      RaycastHit hit;
      const bool hitIt = physics.Raycast(from, dir, hit, reach, layerMask, q);
      // No slack: the test must hold for the ray's own box.
      const bool may = physics.MayHitInBox(glm::min(from, to), glm::max(from, to), layerMask, q);
      if (hitIt) {
        ++hits;
        EXPECT_TRUE(may) << "ray " << i << " hits " << hit.collider->name();
      }
      if (!may) ++skipped;
    }
  }
};

TEST_F(PhysicsLayerBounds, NoRayInABoxItClearsHitsAnythingOnTheMask) {
  // Crowded layers (the broadphase is walked) and a sparse one (its few
  // objects are tested one by one); triggers, moved shapes and body parts.
  std::mt19937 rng(7);
  auto u = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  std::vector<Collider*> shapes;
  for (int i = 0; i < 150; ++i) {
    const Vec3 at(u(-30, 30), u(-3, 3), u(-30, 30));
    const int layer = i % 3 == 0 ? 8 : 10;
    Collider* c = i % 2 == 0 ? static_cast<Collider*>(Box("Box", at, Vec3(u(0.1f, 3), u(0.1f, 2), u(0.1f, 3)), layer,
                                                          i % 5 == 0))
                             : Sphere("Ball", at, u(0.1f, 1.2f), layer, i % 5 == 0);
    c->transform()->SetRotation(Math::Euler(u(0, 90), u(0, 360), 0));
    shapes.push_back(c);
  }
  for (int i = 0; i < 6; ++i) shapes.push_back(Box("Sparse", Vec3(u(-30, 30), 0, u(-30, 30)), Vec3(2), 14));
  BoxCollider* hull = Box("Car", Vec3(3, 0, 3), Vec3(2, 1, 4), 9);
  Body(hull, 100)->isKinematic = true;
  shapes.push_back(hull);
  Box("Ground", Vec3(0, -4, 0), Vec3(120, 1, 1100), 10);
  physics.SyncTransforms();
  for (int i = 0; i < 30; ++i)  // moved after they were first placed
    shapes[static_cast<size_t>(i) * 5]->transform()->SetPosition(Vec3(u(-30, 30), 0, u(-30, 30)));
  Steps(1);

  struct Case {
    int mask;
    QueryTriggerInteraction q;
  };
  const Case cases[] = {
      {(1 << 8) | (1 << 10), QueryTriggerInteraction::Collide},
      {(1 << 8) | (1 << 10), QueryTriggerInteraction::Ignore},
      {1 << 8, QueryTriggerInteraction::UseGlobal},
      {1 << 14, QueryTriggerInteraction::UseGlobal},
      {1 << 9, QueryTriggerInteraction::UseGlobal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mask " << c.mask << ", triggers " << static_cast<int>(c.q));
    int skipped = 0, hits = 0;
    CheckRays(shapes, c.mask, c.q, skipped, hits);
    EXPECT_GT(skipped, 100);  // the test is worth making
    EXPECT_GT(hits, 0);
  }
}

TEST_F(PhysicsLayerBounds, TriggersCountOnlyForQueriesThatSeeThem) {
  Ground(200, 10);
  Sphere("Zone", Vec3(0, 1, 0), 0.5f, 8, true);
  Steps(1);
  const Vec3 lo(-0.1f, 0.9f, -0.1f), hi(0.1f, 1.1f, 0.1f);
  EXPECT_TRUE(physics.MayHitInBox(lo, hi, 1 << 8, QueryTriggerInteraction::Collide));
  EXPECT_FALSE(physics.MayHitInBox(lo, hi, 1 << 8, QueryTriggerInteraction::Ignore));
  EXPECT_FALSE(physics.MayHitInBox(lo, hi, 1 << 9, QueryTriggerInteraction::Collide));
  // Bad input goes on to the query, which reports it.
  EXPECT_TRUE(physics.MayHitInBox(Vec3(NAN), hi, 1 << 8));
}

}  // namespace
}  // namespace physics_test
