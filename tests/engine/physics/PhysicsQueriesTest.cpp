// Query semantics: first hit, distance limit, masks, triggers, stable order.
#include <algorithm>
#include <random>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/Physics.h"

namespace physics_test {
namespace {

class PhysicsQueries : public PhysicsTest {};

TEST_F(PhysicsQueries, RaycastReportsTheFirstHitWithPointNormalAndDistance) {
  BoxCollider* near = Box("Near", Vec3(0, 0, 5));
  Box("Far", Vec3(0, 0, 10));
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast(Vec3(0), Math::Forward, hit));
  EXPECT_EQ(hit.collider.get(), near);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);
  EXPECT_EQ(hit.transform(), near->transform());
  EXPECT_EQ(hit.rigidbody(), nullptr);
}

TEST_F(PhysicsQueries, LongRaysKeepTheirPrecision) {
  // The bullets' feelers cast 99999 units and decide on centimetres.
  Box("Wall", Vec3(0, 0.85f, 3.f));
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast(Vec3(0, 0.85f, 2.0f), Math::Forward, hit, 99999.f));
  EXPECT_NEAR(hit.distance, 0.5f, 1e-3f);
}

TEST_F(PhysicsQueries, MaximumDistanceAndDirectionLimitTheRay) {
  Box("Box", Vec3(0, 0, 5));
  struct Case {
    Vec3 dir;
    float maxDistance;
    bool hits;
  };
  for (const Case& c : {Case{Math::Forward, 4.4f, false}, Case{Math::Forward, 4.6f, true},
                        Case{Math::Forward * 7.f, 4.6f, true}, Case{-Math::Forward, 100.f, false},
                        Case{Vec3(0), 100.f, false}, Case{Math::Forward, -1.f, false}}) {
    EXPECT_EQ(physics.Raycast(Vec3(0), c.dir, c.maxDistance), c.hits) << c.maxDistance;
  }
}

TEST_F(PhysicsQueries, MasksSelectLayersAndTheDefaultMaskSkipsLayerTwo) {
  Box("Enemy", Vec3(0, 0, 3), Vec3(1), 8);
  Box("IgnoreRaycast", Vec3(0, 0, 6), Vec3(1), kIgnoreRaycastLayer);
  BoxCollider* wall = Box("Wall", Vec3(0, 0, 9), Vec3(1), 10);
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast(Vec3(0), Math::Forward, hit, 100.f, kDefaultRaycastLayers & ~(1 << 8)));
  EXPECT_EQ(hit.collider.get(), wall) << "layer 2 is not in the default mask";
  ASSERT_TRUE(physics.Raycast(Vec3(0), Math::Forward, hit, 100.f, 1 << kIgnoreRaycastLayer));
  EXPECT_EQ(hit.collider->name(), "IgnoreRaycast");
  EXPECT_FALSE(physics.Raycast(Vec3(0), Math::Forward, 100.f, 1 << 13));
  EXPECT_EQ(kDefaultRaycastLayers, ~4);
}

TEST_F(PhysicsQueries, TriggersAreSeenUnlessTurnedOff) {
  BoxCollider* trigger = Box("Trigger", Vec3(0, 0, 3), Vec3(1), 0, true);
  BoxCollider* wall = Box("Wall", Vec3(0, 0, 6));
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast(Vec3(0), Math::Forward, hit));
  EXPECT_EQ(hit.collider.get(), trigger);
  ASSERT_TRUE(physics.Raycast(Vec3(0), Math::Forward, hit, 100.f, kDefaultRaycastLayers,
                              QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider.get(), wall);
  EXPECT_EQ(physics.OverlapSphere(Vec3(0, 0, 3), 0.2f).size(), 1u);
  physics.SetQueriesHitTriggers(false);
  ASSERT_TRUE(physics.Raycast(Vec3(0), Math::Forward, hit));
  EXPECT_EQ(hit.collider.get(), wall);
  EXPECT_TRUE(physics.OverlapSphere(Vec3(0, 0, 3), 0.2f).empty());
  EXPECT_EQ(physics.OverlapSphere(Vec3(0, 0, 3), 0.2f, kAllLayers, QueryTriggerInteraction::Collide).size(),
            1u);
}

TEST_F(PhysicsQueries, OverlapSphereListsCollidersInCreationOrder) {
  // Created in an order that is neither spatial nor alphabetical.
  std::vector<Collider*> made;
  for (float x : {3.f, -2.f, 0.f, 1.f, -1.f})
    made.push_back(Sphere("S" + std::to_string(int(x)), Vec3(x, 0, 0)));
  Box("Outside", Vec3(0, 0, 20));
  std::vector<Collider*> found = physics.OverlapSphere(Vec3(0), 3.2f);
  EXPECT_EQ(found, made);
  EXPECT_EQ(physics.OverlapSphere(Vec3(0), 3.2f), found) << "the same answer every time";
  // A mask keeps the order of what remains.
  made[1]->gameObject()->SetLayer(8);
  made[3]->gameObject()->SetLayer(8);
  physics.SyncTransforms();
  EXPECT_EQ(physics.OverlapSphere(Vec3(0), 3.2f, 1 << 8), (std::vector<Collider*>{made[1], made[3]}));
  EXPECT_TRUE(physics.CheckSphere(Vec3(0, 0, 20), 0.1f));
  EXPECT_FALSE(physics.CheckSphere(Vec3(0, 0, 15), 1.f));
}

TEST_F(PhysicsQueries, CapsuleQueriesUseTheSegmentAndRadius) {
  BoxCollider* box = Box("Car", Vec3(0, 1.5f, 1.2f), Vec3(1), 9);
  Box("Other", Vec3(0, 1.5f, -3.f), Vec3(1), 0);
  // Segment (0,0,0)-(0,2,0), radius 0.8: reaches z = 0.8, the box starts at 0.7.
  EXPECT_TRUE(physics.CheckCapsule(Vec3(0), Vec3(0, 2, 0), 0.8f, 1 << 9));
  EXPECT_FALSE(physics.CheckCapsule(Vec3(0), Vec3(0, 2, 0), 0.6f, 1 << 9));
  EXPECT_FALSE(physics.CheckCapsule(Vec3(0), Vec3(0, 2, 0), 0.8f, 1 << 8)) << "mask";
  EXPECT_EQ(physics.OverlapCapsule(Vec3(0), Vec3(0, 2, 0), 0.8f), (std::vector<Collider*>{box}));
  // A capsule with both points equal is a sphere.
  EXPECT_TRUE(physics.CheckCapsule(Vec3(0, 1.5f, 0), Vec3(0, 1.5f, 0), 0.75f));
}

TEST_F(PhysicsQueries, RaycastAllIsNearestFirstAndSphereCastHasWidth) {
  Box("C", Vec3(0, 0, 9));
  Box("A", Vec3(0, 0, 3));
  Box("B", Vec3(0.9f, 0, 6));
  std::vector<RaycastHit> all = physics.RaycastAll(Vec3(0), Math::Forward, 100.f);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].collider->name(), "A");
  EXPECT_EQ(all[1].collider->name(), "C");
  RaycastHit hit;
  ASSERT_TRUE(physics.SphereCast(Vec3(0, 0, 4.2f), 0.5f, Math::Forward, hit, 100.f));
  EXPECT_EQ(hit.collider->name(), "B") << "the ray misses B by 0.4, the sphere does not";
  EXPECT_NEAR(hit.distance, 1.f, 0.05f);
}

// Checks Raycast's answer against the first of RaycastAll's (which walks
// Bullet's trees without leaving anything out); 1 when the ray hit.
int NearestIsFirstOfAll(PhysicsWorld& physics, const Vec3& from, const Vec3& dir, float reach, int ray) {
  RaycastHit hit;
  const bool any = physics.Raycast(from, dir, hit, reach);
  const std::vector<RaycastHit> all = physics.RaycastAll(from, dir, reach);
  EXPECT_EQ(any, !all.empty()) << "ray " << ray;
  if (!any || all.empty()) return 0;
  EXPECT_EQ(hit.collider.get(), all.front().collider.get()) << "ray " << ray;
  EXPECT_EQ(hit.distance, all.front().distance) << "ray " << ray;
  return 1;
}

TEST_F(PhysicsQueries, TheNearestHitIsTheFirstOfAllHitsInACrowdedScene) {
  // A ray skips what lies beyond its nearest hit so far and shapes it passes
  // clearly; RaycastAll looks at every shape on its way. Shapes of all
  // sizes, turned, some touching, some moved after the first step.
  std::mt19937 rng(20);
  auto u = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  std::vector<Collider*> shapes;
  for (int i = 0; i < 160; ++i) {
    Vec3 at(u(-30, 30), u(-3, 3), u(-30, 30));
    Collider* c;
    if (i % 3 == 0) {
      c = Box("Box", at, Vec3(u(0.05f, 4), u(0.05f, 2), u(0.05f, 4)));
    } else if (i % 3 == 1) {
      c = Sphere("Ball", at, u(0.1f, 1.5f));
    } else {
      GameObject* go = Object("Capsule", at);
      auto* cap = go->AddComponent<CapsuleCollider>();
      cap->SetRadius(u(0.1f, 0.8f));
      cap->SetHeight(u(0.3f, 4));
      cap->SetDirection(i % 2);
      c = cap;
    }
    c->transform()->SetRotation(Math::Euler(u(0, 90), u(0, 360), 0));
    shapes.push_back(c);
  }
  Box("Ground", Vec3(0, -4, 0), Vec3(120, 1, 1100));
  Box("Wall", Vec3(40, 0, 0), Vec3(1, 10, 1100));
  physics.SyncTransforms();
  for (int i = 0; i < 40; ++i)
    shapes[static_cast<size_t>(i) * 4]->transform()->SetPosition(Vec3(u(-30, 30), 0, u(-30, 30)));
  Steps(1);

  int hits = 0;
  for (int i = 0; i < 400; ++i) {
    Vec3 from(u(-35, 35), u(-3, 4), u(-35, 35));
    Vec3 dir =
        i % 4 == 0 ? Vec3(u(-0.3f, 0.3f), -1, u(-0.3f, 0.3f)) : Vec3(u(-1, 1), u(-0.3f, 0.3f), u(-1, 1));
    float reach = i % 2 == 0 ? u(0.5f, 5) : 99999.f;
    hits += NearestIsFirstOfAll(physics, from, dir, reach, i);
  }
  EXPECT_GT(hits, 100);
}

TEST_F(PhysicsQueries, RaysMeetABodyWhereTheLastStepMovedIt) {
  // No box is set for the rays between steps: a body the last step moved is
  // met where it now stands. Bullet's box in the step holds a free body's
  // whole move (it is swept to the predicted pose); a body the solver sets
  // moving is not held: a ball at rest struck by a heavy one.
  Collider* ball = Sphere("Ball", Vec3(0, 50, 0), 0.3f);
  Body(ball)->useGravity = false;
  Rigidbody* hammer = Body(Sphere("Hammer", Vec3(-0.75f, 50, 0), 0.3f), 100);
  hammer->useGravity = false;
  hammer->SetVelocity(Vec3(30, 0, 0));
  int moved = 0;
  for (int step = 0; step < 12; ++step) {
    const Vec3 before = ball->transform()->position();
    Steps(1);
    const Vec3 at = ball->transform()->position();
    if (Math::Distance(at, before) > 0.2f) ++moved;
    RaycastHit hit;
    const bool met = physics.Raycast(at + Vec3(0, 3, 0), Vec3(0, -1, 0), hit, 6);
    EXPECT_TRUE(met && hit.collider.get() == ball) << "step " << step;
    EXPECT_NEAR(hit.distance, 2.7f, 0.01f) << "step " << step;
  }
  EXPECT_GT(moved, 3) << "the ball was sent flying";
}

TEST_F(PhysicsQueries, RaysSeeObjectsWhereTheyAreAfterTheyMoveGrowOrGo) {
  // Rays find their candidates through an index of their own, by where the
  // objects stand: objects moved across the level, grown past the size the
  // index keeps apart (and shrunk back), removed, and falling bodies that
  // Bullet moves after it set their bounds. RaycastAll walks Bullet's trees.
  std::mt19937 rng(7);
  auto u = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  std::vector<BoxCollider*> boxes;
  std::vector<Collider*> balls;
  for (int i = 0; i < 90; ++i) {
    Vec3 at(u(-100, 100), u(-2, 3), u(-100, 100));
    if (i % 2 == 0)
      boxes.push_back(Box("Box", at, Vec3(u(0.2f, 6), u(0.2f, 3), u(0.2f, 6))));
    else
      balls.push_back(Sphere("Ball", at, u(0.2f, 1.5f)));
  }
  Ground(400)->transform()->SetPosition(Vec3(0, -4.5f, 0));
  std::vector<Rigidbody*> falling;
  for (int i = 0; i < 6; ++i) {
    Rigidbody* rb = Body(Sphere("Falling", Vec3(u(-50, 50), 20, u(-50, 50)), 0.7f));
    rb->SetVelocity(Vec3(u(-30, 30), -20, u(-30, 30)));
    falling.push_back(rb);
  }
  Steps(2);
  for (size_t i = 0; i < 15; ++i)
    boxes[i]->transform()->SetPosition(Vec3(u(-100, 100), u(-2, 3), u(-100, 100)));
  for (size_t i = 15; i < 20; ++i) boxes[i]->SetSize(Vec3(u(70, 150), 1, 2));
  for (size_t i = 20; i < 30; ++i) world.DestroyImmediate(balls[i]->gameObject());
  Steps(3);
  for (size_t i = 15; i < 18; ++i) boxes[i]->SetSize(Vec3(2));
  Steps(1);

  int hits = 0;
  for (int i = 0; i < 600; ++i) {
    Vec3 from(u(-110, 110), u(-3, 4), u(-110, 110));
    if (i % 5 == 0) from = boxes[static_cast<size_t>(i / 5) % boxes.size()]->transform()->position();
    if (i % 7 == 0) from = falling[static_cast<size_t>(i) % falling.size()]->transform()->position();
    Vec3 dir =
        i % 3 == 0 ? Vec3(u(-0.2f, 0.2f), -1, u(-0.2f, 0.2f)) : Vec3(u(-1, 1), u(-0.3f, 0.3f), u(-1, 1));
    float reach = i % 2 == 0 ? u(0.5f, 40) : 99999.f;
    hits += NearestIsFirstOfAll(physics, from, dir, reach, i);
  }
  EXPECT_GT(hits, 300);
}

TEST_F(PhysicsQueries, SphereCastsFindObjectsMovedIntoTheirWay) {
  // Sweeps find their candidates through the same index as rays: boxes moved
  // from far off into a sweep's way are found there, removed ones are not,
  // for short sweeps and for long ones (which walk Bullet's trees).
  std::vector<BoxCollider*> boxes;
  for (int i = 0; i < 8; ++i) boxes.push_back(Box("Box", Vec3(300.f + 5.f * i, 0, 600), Vec3(1)));
  Steps(1);
  for (int i = 0; i < 8; ++i) boxes[static_cast<size_t>(i)]->transform()->SetPosition(Vec3(20.f * i, 0, 10));
  world.DestroyImmediate(boxes[3]->gameObject());
  Steps(1);
  struct Case {
    Vec3 from, dir;
    float reach;
    int box;  // -1: nothing
  } cases[] = {
      {{40, 0, 0}, {0, 0, 1}, 20, 2},     // short, into the moved box
      {{60, 0, 0}, {0, 0, 1}, 20, -1},    // where the removed box stood
      {{300, 0, 590}, {0, 0, 1}, 20, -1}, // where the boxes stood before
      {{-5, 0, 10}, {1, 0, 0}, 400, 0},   // long, the first in line
      {{150, 0, 10}, {-1, 0, 0}, 400, 7}, // long, from the other end
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    const bool any = physics.SphereCast(c.from, 0.4f, c.dir, hit, c.reach);
    ASSERT_EQ(any, c.box >= 0) << c.from.x << " " << c.from.z;
    if (any) {
      EXPECT_EQ(hit.collider.get(), boxes[static_cast<size_t>(c.box)]) << c.from.x << " " << c.from.z;
    }
  }
}

TEST_F(PhysicsQueries, OverlapsOnACrowdedLayerFindObjectsWhereTheyAreNow) {
  // A crowded layer's overlaps ask the broadphase for the objects under the
  // query's box, which the rays' index answers: spheres moved across the
  // level are found where they went and not where they stood, removed ones
  // nowhere.
  std::vector<SphereCollider*> balls;
  for (int i = 0; i < 40; ++i) balls.push_back(Sphere("Ball", Vec3(10.f * i, 0, 0), 1));
  Steps(1);
  std::vector<Vec3> before;
  for (int i = 0; i < 10; ++i) {
    before.push_back(balls[static_cast<size_t>(i)]->transform()->position());
    balls[static_cast<size_t>(i)]->transform()->SetPosition(Vec3(-200, 0, 100.f * i));
  }
  for (int i = 30; i < 35; ++i) world.DestroyImmediate(balls[static_cast<size_t>(i)]->gameObject());
  Steps(1);
  auto found = [&](const Vec3& at, Collider* c) {
    std::vector<Collider*> all = physics.OverlapSphere(at, 0.5f);
    return std::find(all.begin(), all.end(), c) != all.end();
  };
  for (int i = 0; i < 10; ++i) {
    EXPECT_TRUE(found(Vec3(-200, 0, 100.f * i), balls[static_cast<size_t>(i)])) << i;
    EXPECT_FALSE(found(before[static_cast<size_t>(i)], balls[static_cast<size_t>(i)])) << i;
  }
  for (int i = 30; i < 35; ++i) EXPECT_TRUE(physics.OverlapSphere(Vec3(10.f * i, 0, 0), 0.5f).empty()) << i;
  EXPECT_EQ(physics.OverlapSphere(Vec3(200, 0, 0), 0.5f).size(), 1u);
}

TEST_F(PhysicsQueries, BodyPartsAnswerWithTheirOwnColliderAndLayer) {
  GameObject* car = Object("Car", Vec3(0, 0, 5));
  Rigidbody* rb = car->AddComponent<Rigidbody>();
  rb->useGravity = false;
  GameObject* front = Object("Front", Vec3(0, 0, 6), 9, car->transform());
  auto* frontBox = front->AddComponent<BoxCollider>();
  GameObject* back = Object("Back", Vec3(0, 0, 4), 12, car->transform());
  auto* backBox = back->AddComponent<BoxCollider>();
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast(Vec3(0, 0, -5), Math::Forward, hit));
  EXPECT_EQ(hit.collider.get(), backBox);
  EXPECT_EQ(hit.rigidbody(), rb);
  ASSERT_TRUE(physics.Raycast(Vec3(0, 0, -5), Math::Forward, hit, 100.f, 1 << 9));
  EXPECT_EQ(hit.collider.get(), frontBox);
  EXPECT_NEAR(hit.distance, 10.5f, 1e-3f);
  EXPECT_EQ(physics.OverlapSphere(Vec3(0, 0, 6.8f), 0.5f), (std::vector<Collider*>{frontBox}));
  EXPECT_EQ(physics.OverlapSphere(Vec3(0, 0, 5), 0.7f), (std::vector<Collider*>{frontBox, backBox}));
}

TEST_F(PhysicsQueries, QueriesFollowMovedAndRemovedColliders) {
  BoxCollider* box = Box("Box", Vec3(0, 0, 5));
  EXPECT_TRUE(physics.Raycast(Vec3(0), Math::Forward, 10.f));
  box->transform()->SetPosition(Vec3(5, 0, 5));
  Steps(1);
  EXPECT_FALSE(physics.Raycast(Vec3(0), Math::Forward, 10.f));
  EXPECT_TRUE(physics.Raycast(Vec3(5, 0, 0), Math::Forward, 10.f));
  box->SetEnabled(false);
  EXPECT_FALSE(physics.Raycast(Vec3(5, 0, 0), Math::Forward, 10.f));
  box->SetEnabled(true);
  EXPECT_TRUE(physics.Raycast(Vec3(5, 0, 0), Math::Forward, 10.f));
  world.DestroyImmediate(box->gameObject());
  EXPECT_FALSE(physics.Raycast(Vec3(5, 0, 0), Math::Forward, 10.f));
}

TEST_F(PhysicsQueries, TheQuickOverlapTestFollowsASparseLayerThroughEveryChange) {
  // The test keeps the union of the layer's bounds between queries: each
  // way a bound can move must be seen by the next query.
  auto near = [&](const Vec3& p, int layer = 9) {
    bool quick = physics.MayOverlapLayers(p - Vec3(0.6f), p + Vec3(0.6f), 1 << layer);
    EXPECT_EQ(quick, physics.CheckSphere(p, 0.1f, 1 << layer)) << "a miss of the quick test is a miss";
    return quick;
  };
  BoxCollider* a = Box("A", Vec3(0), Vec3(1), 9);
  EXPECT_TRUE(near(Vec3(0)));
  EXPECT_FALSE(near(Vec3(10, 0, 0)));
  a->transform()->SetPosition(Vec3(10, 0, 0));
  Steps(1);
  EXPECT_TRUE(near(Vec3(10, 0, 0))) << "moved, then a step";
  EXPECT_FALSE(near(Vec3(0)));
  a->transform()->SetPosition(Vec3(20, 0, 0));
  physics.SyncTransforms();
  EXPECT_TRUE(near(Vec3(20, 0, 0))) << "moved, then a sync";
  BoxCollider* b = Box("B", Vec3(0, 0, 30), Vec3(1), 9);
  EXPECT_TRUE(near(Vec3(0, 0, 30))) << "added between steps";
  b->gameObject()->SetLayer(8);
  Steps(1);
  EXPECT_FALSE(near(Vec3(0, 0, 30))) << "moved to another layer";
  EXPECT_TRUE(near(Vec3(0, 0, 30), 8));
  world.DestroyImmediate(a->gameObject());
  EXPECT_FALSE(near(Vec3(20, 0, 0))) << "removed";
  Rigidbody* falling = Body(Sphere("Falling", Vec3(0, 10, 50), 0.5f, 9));
  EXPECT_TRUE(near(Vec3(0, 10, 50)));
  Steps(50);
  EXPECT_LT(falling->transform()->position().y, 8.f);
  EXPECT_FALSE(near(Vec3(0, 10, 50))) << "moved by the simulation";
  EXPECT_TRUE(near(falling->transform()->position()));
}

TEST_F(PhysicsQueries, ARayStartingInsideAShapeDoesNotReportIt) {
  Box("Body", Vec3(0), Vec3(2));
  BoxCollider* wall = Box("Wall", Vec3(0, 0, 5));
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast(Vec3(0), Math::Forward, hit));
  EXPECT_EQ(hit.collider.get(), wall);
}

TEST_F(PhysicsQueries, MeshGroundAnswersRays) {
  GameObject* go = Object("Ground", Vec3(0, 0, 0));
  auto* mesh = go->AddComponent<MeshCollider>();
  mesh->SetGrid(100, 10);
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast(Vec3(3, 100, 7), -Math::Up, hit, 4000.f));
  EXPECT_NEAR(hit.point.y, 0.f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1.f, 1e-3f);
  EXPECT_EQ(hit.collider.get(), mesh);
}

TEST_F(PhysicsQueries, FacadeForwardsToTheWorld) {
  Box("Box", Vec3(0, 0, 5));
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast(world, Vec3(0), Math::Forward, hit, 10.f));
  EXPECT_EQ(Physics::OverlapSphere(world, Vec3(0, 0, 5), 0.1f).size(), 1u);
  EXPECT_TRUE(Physics::CheckCapsule(world, Vec3(0, 0, 4), Vec3(0, 0, 6), 0.1f));
}

}  // namespace
}  // namespace physics_test
