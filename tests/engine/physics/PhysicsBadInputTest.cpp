// Values that cannot be simulated: a logged error naming the object, the
// collider or body left out, and the rest of the scene carries on.
#include <cmath>
#include <functional>
#include <limits>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"

namespace physics_test {
namespace {

// NaN fails each ordered comparison, so a check such as "radius <= 0" would let it through. That
// is why the tables try it separately from zero and negative values.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class PhysicsBadInput : public PhysicsTest {};

TEST_F(PhysicsBadInput, BadShapesAreLeftOutWithAnError) {
  // Each row builds one bad collider and gives the full text of the single error it must cause.
  struct Case {
    const char* name;
    std::function<Collider*(PhysicsBadInput&)> make;
    const char* message;
  };
  const Case cases[] = {
      {"zero radius", [](PhysicsBadInput& t) { return t.Sphere("Ball", Vec3(0), 0.f); },
       "[Physics] SphereCollider of [Ball]: radius 0 must be finite and above 0; the collider is left out of "
       "the "
       "simulation"},
      {"negative radius", [](PhysicsBadInput& t) { return t.Sphere("Ball", Vec3(0), -1.f); },
       "[Physics] SphereCollider of [Ball]: radius -1 must be finite and above 0; the collider is left out "
       "of the "
       "simulation"},
      {"NaN radius", [](PhysicsBadInput& t) { return t.Sphere("Ball", Vec3(0), kNaN); },
       "[Physics] SphereCollider of [Ball]: radius NaN must be finite and above 0; the collider is left out "
       "of the "
       "simulation"},
      {"infinite size", [](PhysicsBadInput& t) { return t.Box("Crate", Vec3(0), Vec3(1, kInf, 1)); },
       "[Physics] BoxCollider of [Crate]: size (1, Infinity, 1) is not finite; the collider is left out of "
       "the "
       "simulation"},
      {"NaN position", [](PhysicsBadInput& t) { return t.Box("Crate", Vec3(kNaN, 0, 0)); },
       "[Physics] BoxCollider of [Crate]: its position is not finite; the collider is left out of the "
       "simulation"},
      {"capsule radius",
       [](PhysicsBadInput& t) {
         auto* c = t.Object("Zombie", Vec3(0))->AddComponent<CapsuleCollider>();
         // Spoiled before any step has run, like the values handed to Sphere and Box in the rows
         // above.
         c->SetRadius(0);
         return c;
       },
       "[Physics] CapsuleCollider of [Zombie]: radius 0 must be finite and above 0; the collider is left out "
       "of the "
       "simulation"},
      {"mesh without triangles",
       [](PhysicsBadInput& t) {
         auto* m = t.Object("Ground", Vec3(0))->AddComponent<MeshCollider>();
         // Vertices without triangles: points alone make no surface, so the mesh counts as empty.
         m->SetVertices({Vec3(0), Vec3(1, 0, 0), Vec3(0, 0, 1)});
         return m;
       },
       "[Physics] MeshCollider of [Ground]: the mesh has no triangles; the collider is left out of the "
       "simulation"},
      {"mesh index out of range",
       [](PhysicsBadInput& t) {
         auto* m = t.Object("Ground", Vec3(0))->AddComponent<MeshCollider>();
         m->SetVertices({Vec3(0), Vec3(1, 0, 0), Vec3(0, 0, 1)});
         // Three vertices allow the indices 0 to 2, so 3 is the first one past the end.
         m->SetTriangles({0, 1, 3});
         return m;
       },
       "[Physics] MeshCollider of [Ground]: triangle index 3 is out of range (3 vertices); the collider is "
       "left out "
       "of the simulation"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    Collider* bad = c.make(*this);
    // At x = 10 the probe is well outside the query of radius 2 around the origin, so the two
    // queries below tell the bad collider and the good one apart.
    Sphere("Probe", Vec3(10, 0, 0));
    Steps(3);
    // The whole list is compared after three steps, so a second report of the same fault, or an
    // error about the probe, would fail as well.
    EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{c.message});
    EXPECT_FALSE(bad->isInSimulation());
    EXPECT_TRUE(physics.OverlapSphere(Vec3(0), 2.f).empty());
    EXPECT_EQ(physics.OverlapSphere(Vec3(10, 0, 0), 1.f).size(), 1u) << "the rest of the scene works";
    // The rows share one world. A probe left behind would make the next row's query find two, and
    // a bad collider left behind could add its error to the next log.
    world.DestroyImmediate(bad->gameObject());
    world.DestroyImmediate(world.Find("Probe"));
  }
}

TEST_F(PhysicsBadInput, ABadShapeIsTakenBackOnceMended) {
  LogCapture log;
  SphereCollider* ball = Sphere("Ball", Vec3(0), -2.f);
  Steps(5);
  EXPECT_EQ(log.Count(LogLevel::Error, "radius -2"), 1u) << "reported once, not every step";
  // Setting a valid radius is all it takes: the next step tries the collider again without it
  // being added anew.
  ball->SetRadius(1);
  Steps(1);
  EXPECT_TRUE(ball->isInSimulation());
  EXPECT_EQ(physics.OverlapSphere(Vec3(0), 0.1f).size(), 1u);
}

TEST_F(PhysicsBadInput, BadBodyValuesLeaveTheBodyOut) {
  // Here the body is healthy at first, and spoil then ruins one value while it is being simulated.
  struct Case {
    const char* name;
    std::function<void(Rigidbody&)> spoil;
    const char* message;
  };
  const Case cases[] = {
      {"velocity", [](Rigidbody& rb) { rb.SetVelocity(Vec3(0, kNaN, 0)); },
       "[Physics] Rigidbody of [Crate]: velocity (0, NaN, 0) is not finite; the body is left out of the "
       "simulation"},
      {"angular velocity", [](Rigidbody& rb) { rb.SetAngularVelocity(Vec3(kInf, 0, 0)); },
       "[Physics] Rigidbody of [Crate]: angular velocity (Infinity, 0, 0) is not finite; the body is left "
       "out of the "
       "simulation"},
      {"position", [](Rigidbody& rb) { rb.transform()->SetPosition(Vec3(0, kInf, 0)); },
       "[Physics] Rigidbody of [Crate]: its position is not finite; the body is left out of the simulation"},
      {"mass", [](Rigidbody& rb) { rb.mass = 0; },
       "[Physics] Rigidbody of [Crate]: mass 0 must be finite and above 0; the body is left out of the "
       "simulation"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ground();
    BoxCollider* box = Box("Crate", Vec3(0, 2, 0));
    Rigidbody* rb = Body(box);
    Rigidbody* other = Body(Sphere("Other", Vec3(5, 2, 0)));
    // Runs with good values first, so the row tests how a body leaves the simulation and not how
    // it is kept from entering.
    Steps(2);
    // Opened after the setup, so it holds only what the spoiled value causes.
    LogCapture log;
    c.spoil(*rb);
    Steps(20);
    EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{c.message});
    EXPECT_FALSE(rb->isInSimulation());
    EXPECT_FALSE(box->isInSimulation()) << "its colliders leave with it";
    EXPECT_TRUE(other->isInSimulation());
    EXPECT_LT(other->transform()->position().y, 1.5f) << "the others keep falling";
    // Asks around the place where the crate was made. A collider left behind in the simulation
    // after its body was taken out would still be found near here.
    EXPECT_TRUE(physics.OverlapSphere(Vec3(0, 2, 0), 0.3f).empty());
    // Ground, crate and the other body are made anew for each row, so all three must go.
    world.DestroyImmediate(box->gameObject());
    world.DestroyImmediate(other->gameObject());
    world.DestroyImmediate(world.Find("Ground"));
  }
}

TEST_F(PhysicsBadInput, QueriesRefuseValuesThatAreNotFinite) {
  Box("Crate", Vec3(0));
  LogCapture log;
  RaycastHit hit;
  EXPECT_FALSE(physics.Raycast(Vec3(kNaN), Math::Forward, hit));
  EXPECT_FALSE(physics.Raycast(Vec3(0, 0, -5), Vec3(0, 0, kInf)));
  EXPECT_TRUE(physics.OverlapSphere(Vec3(0), kNaN).empty());
  EXPECT_FALSE(physics.CheckCapsule(Vec3(0), Vec3(kNaN), 1.f));
  // Each refused query logs its own error, four calls and four lines, unlike a bad collider, which
  // is reported once over many steps.
  EXPECT_EQ(log.Texts(LogLevel::Error).size(), 4u);
  // Index 3 is the last of the four, the capsule check. The message prints all the arguments,
  // including the good ones.
  EXPECT_EQ(log.Texts(LogLevel::Error)[3],
            "[Physics] CheckCapsule: points (0, 0, 0), (NaN, NaN, NaN) or radius 1 are not valid");
  // The same start as the refused ray but with a finite direction: the crate is still hit, so the
  // bad queries did not disturb the world.
  EXPECT_TRUE(physics.Raycast(Vec3(0, 0, -5), Math::Forward));
}

}  // namespace
}  // namespace physics_test
