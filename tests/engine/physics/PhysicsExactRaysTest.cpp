// Exact ray tests against boxes, spheres and capsules agree with Bullet's
// GJK cast (which they replace) on hit, collider, distance and normal.
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/RayShapes.h"

namespace physics_test {
namespace {

class PhysicsExactRays : public PhysicsTest {};

struct RayCase {
  const char* what;
  bool hits;
  Vec3 origin, dir;
  float maxDistance = 100.f;
};

// Both ways of testing, on the same scene and rays.
void ExpectSameHits(PhysicsWorld& physics, const std::vector<RayCase>& cases) {
  for (const RayCase& c : cases) {
    RaycastHit gjk, exact;
    physics.SetExactRayTests(false);
    bool byGjk = physics.Raycast(c.origin, c.dir, gjk, c.maxDistance);
    physics.SetExactRayTests(true);
    bool byExact = physics.Raycast(c.origin, c.dir, exact, c.maxDistance);
    ASSERT_EQ(byGjk, c.hits) << c.what;
    ASSERT_EQ(byExact, byGjk) << c.what;
    if (!byGjk) continue;
    EXPECT_EQ(exact.collider.get(), gjk.collider.get()) << c.what;
    // GJK stops within 1 mm before the surface.
    EXPECT_NEAR(exact.distance, gjk.distance, 2e-3f) << c.what;
    EXPECT_GE(exact.distance, gjk.distance - 1e-4f) << c.what;
    EXPECT_GT(Math::Dot(exact.normal, gjk.normal), 0.999f) << c.what;
    EXPECT_NEAR(Math::Magnitude(exact.point - (c.origin + Math::Normalized(c.dir) * exact.distance)), 0.f,
                1e-4f)
        << c.what;
  }
}

TEST_F(PhysicsExactRays, AgreeWithTheConvexCastOnStaticShapes) {
  // A box with a 0.04 rounding, a turned thin box (rounding half its thickness),
  // a sphere, and a lying capsule.
  Box("Box", Vec3(0, 0, 10), Vec3(2, 2, 2));
  BoxCollider* plate = Box("Plate", Vec3(10, 0, 10), Vec3(3, 0.05f, 3));
  plate->transform()->SetRotation(Math::Euler(20, 35, 0));
  Sphere("Ball", Vec3(-10, 0, 10), 1.5f);
  GameObject* capObj = Object("Capsule", Vec3(0, 0, -10));
  auto* cap = capObj->AddComponent<CapsuleCollider>();
  cap->SetRadius(0.5f);
  cap->SetHeight(4);
  cap->SetDirection(0);
  capObj->transform()->SetRotation(Math::Euler(0, 30, 0));
  physics.SyncTransforms();

  ExpectSameHits(physics,
                 {
                     {"box face head on", true, Vec3(0, 0, 0), Math::Forward},
                     {"box face at a slant", true, Vec3(-3, 0.5f, 0), Vec3(0.3f, 0, 1)},
                     {"box from above", true, Vec3(0.3f, 5, 10.2f), -Math::Up},
                     {"box rounded edge", true, Vec3(0.99f, 0, 0), Math::Forward},
                     {"box rounded corner", true, Vec3(0.985f, 0.985f, 0), Math::Forward},
                     {"box grazing past an edge", false, Vec3(1.01f, 0, 0), Math::Forward},
                     {"box diagonal onto a corner", true, Vec3(-5, -5, 5), Vec3(1, 1, 1)},
                     {"box too short", false, Vec3(0, 0, 0), Math::Forward, 8.9f},
                     {"box behind the ray", false, Vec3(0, 0, 20), Math::Forward},
                     {"box from inside", false, Vec3(0, 0, 10), Math::Forward},
                     {"plate from above", true, Vec3(10, 5, 10), -Math::Up},
                     {"plate from below at a slant", true, Vec3(9, -5, 9), Vec3(0.1f, 1, 0.2f)},
                     {"ball centre", true, Vec3(-10, 0, 0), Math::Forward},
                     {"ball off centre", true, Vec3(-9, 1, 0), Math::Forward},
                     {"ball grazing outside", false, Vec3(-8.49f, 0, 0), Math::Forward},
                     {"from inside the ball on to the box", true, Vec3(-10, 0.5f, 10), Math::Right},
                     {"capsule side", true, Vec3(0, 5, -10), -Math::Up},
                     // its axis runs along (0.866, 0, -0.5) through (0, 0, -10)
                     {"capsule end on its axis", true, Vec3(-4.33f, 0, -7.5f), Vec3(0.866f, 0, -0.5f)},
                     {"capsule end off its axis", true, Vec3(-4.33f, 0.3f, -7.5f), Vec3(0.866f, 0, -0.5f)},
                     {"capsule past its end", false, Vec3(3, 3, -10), -Math::Up},
                     {"capsule from inside", false, Vec3(0, 0, -10), Math::Up},
                 });
}

TEST_F(PhysicsExactRays, AgreeWithTheConvexCastOnABodysShapes) {
  // A body of a box and a sphere on two children: each hit names its child.
  GameObject* root = Object("Body", Vec3(0, 3, 0));
  GameObject* boxObj = Object("BoxPart", Vec3(0, 3, 0), 0, root->transform());
  boxObj->AddComponent<BoxCollider>()->SetSize(Vec3(2, 1, 1));
  GameObject* ballObj = Object("BallPart", Vec3(0, 4, 0), 0, root->transform());
  ballObj->AddComponent<SphereCollider>()->SetRadius(0.5f);
  root->transform()->SetRotation(Math::Euler(0, 45, 10));
  Body(root->transform(), 2)->isKinematic = true;
  physics.SyncTransforms();
  ExpectSameHits(physics, {
                              {"box part from the side", true, Vec3(-5, 3, 0), Math::Right},
                              {"ball part from above", true, Vec3(0, 9, 0), -Math::Up},
                              {"ball part past the box", true, Vec3(0.3f, 4.2f, -5), Math::Forward},
                              {"between the parts", false, Vec3(-5, 3.7f, 2), Math::Right},
                          });
}

// By default every ray, wheel probes too, tests primitives exactly. A wheel
// probe differs only where it starts inside solid scenery: heading further in,
// it meets it at once (the wheel is fully compressed); heading out, or inside
// a body's shape, it goes on.
TEST_F(PhysicsExactRays, ByDefaultRaysAndWheelProbesAreExact) {
  Box("Box", Vec3(0, 0, 10), Vec3(2, 2, 2));
  Sphere("Ball", Vec3(-10, 0, 10), 1.5f);
  GameObject* capObj = Object("Capsule", Vec3(10, 0, 10));
  auto* cap = capObj->AddComponent<CapsuleCollider>();
  cap->SetRadius(0.5f);
  cap->SetHeight(3);
  Box("Floor", Vec3(20, -2, 10), Vec3(4, 1, 4));
  Body(Box("Doll", Vec3(20, 0, 10)), 1)->isKinematic = true;
  physics.SyncTransforms();
  auto same = [](const RaycastHit& a, const RaycastHit& b, const char* what) {
    EXPECT_EQ(a.distance, b.distance) << what;
    EXPECT_EQ(a.normal, b.normal) << what;
    EXPECT_EQ(a.collider.get(), b.collider.get()) << what;
  };
  struct Case {
    const char* what;
    Vec3 origin, dir;
  };
  // Where the cast and the exact test differ, so each answer shows which way gave it.
  const Case outside[] = {
      {"box rounded edge", Vec3(0.99f, 0, 0), Math::Forward},
      {"box from above at a slant", Vec3(0.2f, 6, 9), Vec3(0.1f, -1, 0.2f)},
      {"ball", Vec3(-9.6f, 0.4f, 0), Math::Forward},
      {"capsule side", Vec3(10.2f, 0.3f, 0), Math::Forward},
      {"capsule end", Vec3(10.1f, 6, 10.1f), -Math::Up},
  };
  for (const Case& c : outside) {
    RaycastHit byDefault, probe, cast, exact;
    ASSERT_TRUE(physics.Raycast(c.origin, c.dir, byDefault)) << c.what;
    ASSERT_TRUE(physics.WheelRaycast(c.origin, c.dir, 100.f, ~0, nullptr, probe)) << c.what;
    physics.SetExactRayTests(false);
    ASSERT_TRUE(physics.Raycast(c.origin, c.dir, cast)) << c.what;
    physics.SetExactRayTests(true);
    ASSERT_NE(cast.distance, byDefault.distance) << c.what;
    ASSERT_TRUE(physics.Raycast(c.origin, c.dir, exact)) << c.what;
    same(byDefault, exact, c.what);
    same(probe, exact, c.what);
  }

  struct Inside {
    const char* what;
    Vec3 origin, dir;
    Vec3 normal;  // zero: heading out, the probe answers as a ray does
  };
  const float d = std::sqrt(0.5f);
  const Inside inside[] = {
      {"box, nearest its +x face", Vec3(0.9f, 0.3f, 10), -Math::Right, Math::Right},
      {"box, at a slant into it", Vec3(0.2f, -0.1f, 9.2f), Vec3(0.3f, 0.2f, 1), -Math::Forward},
      {"box, in its rounded edge", Vec3(0.98f, 0.98f, 10), Vec3(-d, -d, 0), Vec3(d, d, 0)},
      {"ball, above its centre", Vec3(-10, 1, 10), -Math::Up, Math::Up},
      {"ball, at its centre", Vec3(-10, 0, 10), -Math::Up, Math::Up},
      {"capsule, beside its axis", Vec3(10.3f, 0.2f, 10), -Math::Right, Math::Right},
      {"capsule, in its end", Vec3(10, 1.3f, 10), -Math::Up, Math::Up},
      {"box, heading out on to the capsule", Vec3(0.9f, 0, 10), Math::Right, Vec3(0)},
      {"ball, heading out", Vec3(-10, 1, 10), Math::Up, Vec3(0)},
      {"a body's box, on to the floor below", Vec3(20, 0.2f, 10), -Math::Up, Vec3(0)},
  };
  for (const Inside& c : inside) {
    RaycastHit probe, ray;
    bool probeHit = physics.WheelRaycast(c.origin, c.dir, 100.f, ~0, nullptr, probe);
    bool rayHit = physics.Raycast(c.origin, c.dir, ray);
    if (c.normal == Vec3(0)) {
      ASSERT_EQ(probeHit, rayHit) << c.what;
      if (rayHit) same(probe, ray, c.what);
      continue;
    }
    ASSERT_TRUE(probeHit) << c.what;
    EXPECT_EQ(probe.distance, 0.f) << c.what;
    EXPECT_EQ(probe.point, c.origin) << c.what;
    EXPECT_GT(Math::Dot(probe.normal, c.normal), 0.9999f) << c.what;
    EXPECT_TRUE(!rayHit || ray.distance > 0) << c.what << ": a plain ray does not meet what it starts in";
  }
}

TEST_F(PhysicsExactRays, ShortProbesIntoALargeSlabAlwaysHit) {
  // The desert's ground: the GJK cast misses about one wheel probe in four
  // that ends a few centimetres inside it, so wheels lose the road at rest.
  Box("Ground", Vec3(0, -0.5f, 400), Vec3(120, 1, 1100));
  physics.SyncTransforms();
  physics.SetExactRayTests(true);
  int hits = 0, probes = 0;
  for (float z = 0; z < 900; z += 7.3f)
    for (float y : {0.636f, 0.64f, 0.646f, 0.66f}) {
      RaycastHit hit;
      ++probes;
      if (physics.Raycast(Vec3(13.1f, y, z), Vec3(-0.013f, -1, 0.004f), hit, 0.7f)) {
        ++hits;
        EXPECT_NEAR(hit.point.y, 0, 1e-4f);
      }
    }
  EXPECT_EQ(hits, probes);
}

TEST(RayShapes, EdgeCasesOfTheExactTests) {
  RayShapes::Hit h;
  // Starting on the surface counts as inside; pointing away never hits.
  EXPECT_FALSE(RayShapes::Sphere(Vec3(0, 0, -1), Math::Forward, 10, 1, h));
  EXPECT_FALSE(RayShapes::Sphere(Vec3(0, 0, -2), -Math::Forward, 10, 1, h));
  // A capsule whose segment is a point is a sphere.
  ASSERT_TRUE(RayShapes::Capsule(Vec3(0, 0, -3), Math::Forward, 10, Vec3(0), Vec3(0), 1, h));
  EXPECT_FLOAT_EQ(h.t, 2);
  // Parallel to the axis, the end sphere is hit.
  ASSERT_TRUE(RayShapes::Capsule(Vec3(0, -5, 0), Math::Up, 10, Vec3(0, -1, 0), Vec3(0, 1, 0), 0.5f, h));
  EXPECT_FLOAT_EQ(h.t, 3.5f);
  EXPECT_NEAR(h.normal.y, -1, 1e-6f);
  // A box without rounding is the plain box; with full rounding a sphere.
  ASSERT_TRUE(RayShapes::RoundedBox(Vec3(0.999f, 0.999f, -5), Math::Forward, 10, Vec3(1), 0, h));
  EXPECT_FLOAT_EQ(h.t, 4);
  EXPECT_FALSE(RayShapes::RoundedBox(Vec3(0.95f, 0.95f, -5), Math::Forward, 10, Vec3(1), 1, h));
  ASSERT_TRUE(RayShapes::RoundedBox(Vec3(0, 0, -5), Math::Forward, 10, Vec3(1), 1, h));
  EXPECT_FLOAT_EQ(h.t, 4);
  // The distance limit holds, and a ray parallel to a face outside it misses.
  EXPECT_FALSE(RayShapes::RoundedBox(Vec3(0, 0, -5), Math::Forward, 3.9f, Vec3(1), 0.04f, h));
  EXPECT_FALSE(RayShapes::RoundedBox(Vec3(0, 1.5f, -5), Math::Forward, 10, Vec3(1), 0.04f, h));
}

}  // namespace
}  // namespace physics_test
