// Changes made between steps reach the simulation at the next step: the
// world looks only at the colliders it was told about (setters, moved
// transforms, layers), so each way of telling it is checked here.
#include <functional>
#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

class PhysicsChanges : public PhysicsTest {
 public:
  /// Whether a small probe sphere at `at` touches anything solid or trigger.
  bool Touches(const Vec3& at) { return physics.CheckSphere(at, 0.05f); }
};

TEST_F(PhysicsChanges, EachSetterReachesTheSimulationAtTheNextStep) {
  struct Case {
    std::string name;
    std::function<Collider*(PhysicsChanges&)> make;
    std::function<void(Collider*)> change;
    Vec3 probe;  // outside the shape before the change, inside after it
  };
  const std::vector<Case> cases = {
      {"box size", [](PhysicsChanges& t) { return t.Box("B", Vec3(0)); },
       [](Collider* c) { static_cast<BoxCollider*>(c)->SetSize(Vec3(4)); }, Vec3(0, 0, 1.5f)},
      {"box center", [](PhysicsChanges& t) { return t.Box("B", Vec3(0)); },
       [](Collider* c) { c->SetCenter(Vec3(0, 0, 1.5f)); }, Vec3(0, 0, 1.5f)},
      {"sphere radius", [](PhysicsChanges& t) { return t.Sphere("S", Vec3(0)); },
       [](Collider* c) { static_cast<SphereCollider*>(c)->SetRadius(2); }, Vec3(1.5f, 0, 0)},
      {"capsule radius",
       [](PhysicsChanges& t) { return t.Object("C", Vec3(0))->AddComponent<CapsuleCollider>(); },
       [](Collider* c) { static_cast<CapsuleCollider*>(c)->SetRadius(1); }, Vec3(0.8f, 0, 0)},
      {"capsule height",
       [](PhysicsChanges& t) { return t.Object("C", Vec3(0))->AddComponent<CapsuleCollider>(); },
       [](Collider* c) { static_cast<CapsuleCollider*>(c)->SetHeight(4); }, Vec3(0, 1.8f, 0)},
      {"capsule direction",
       [](PhysicsChanges& t) {
         auto* c = t.Object("C", Vec3(0))->AddComponent<CapsuleCollider>();
         c->SetHeight(4);
         return c;
       },
       [](Collider* c) { static_cast<CapsuleCollider*>(c)->SetDirection(2); }, Vec3(0, 0, 1.8f)},
      // Same vertex and index counts: only the setter can tell the world.
      {"mesh vertices",
       [](PhysicsChanges& t) {
         auto* m = t.Object("M", Vec3(0))->AddComponent<MeshCollider>();
         m->SetGrid(2, 1);
         return m;
       },
       [](Collider* c) {
         auto* m = static_cast<MeshCollider*>(c);
         std::vector<Vec3> v = m->vertices();
         for (Vec3& p : v) p += Vec3(10, 0, 0);
         m->SetVertices(v);
       },
       Vec3(10, 0, 0)},
      {"mesh grid",
       [](PhysicsChanges& t) {
         auto* m = t.Object("M", Vec3(0))->AddComponent<MeshCollider>();
         m->SetGrid(2, 1);
         return m;
       },
       [](Collider* c) { static_cast<MeshCollider*>(c)->SetGrid(30, 1); }, Vec3(12, 0, 12)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Collider* c = k.make(*this);
    Steps(1);
    EXPECT_FALSE(Touches(k.probe));
    k.change(c);
    EXPECT_FALSE(Touches(k.probe)) << "queries see the scene as of the last step";
    Steps(1);
    EXPECT_TRUE(Touches(k.probe));
    world.DestroyImmediate(c->gameObject());
  }
}

TEST_F(PhysicsChanges, TurningIntoATriggerReachesQueriesAndOverlaps) {
  BoxCollider* box = Box("Box", Vec3(0));
  Steps(1);
  auto solid = [&] {
    return physics.CheckSphere(Vec3(0), 0.1f, kAllLayers, QueryTriggerInteraction::Ignore);
  };
  EXPECT_TRUE(solid());
  box->SetIsTrigger(true);
  Steps(1);
  EXPECT_FALSE(solid());
  EXPECT_TRUE(Touches(Vec3(0)));
  box->SetIsTrigger(false);
  Steps(1);
  EXPECT_TRUE(solid());
}

TEST_F(PhysicsChanges, LayerChangesReachQueries) {
  BoxCollider* box = Box("Box", Vec3(0));
  Steps(1);
  box->gameObject()->SetLayer(5);
  Steps(1);
  EXPECT_TRUE(physics.CheckSphere(Vec3(0), 0.1f, 1 << 5));
  EXPECT_FALSE(physics.CheckSphere(Vec3(0), 0.1f, 1 << 0));
}

// Several colliders share one transform; each must follow it while the
// others come and go.
TEST_F(PhysicsChanges, AMovedParentMovesEveryColliderBelowIt) {
  GameObject* parent = Object("Parent", Vec3(0));
  GameObject* child = Object("Child", Vec3(0), 0, parent->transform());
  auto* a = child->AddComponent<BoxCollider>();
  auto* b = child->AddComponent<SphereCollider>();
  auto* c = child->AddComponent<BoxCollider>();
  a->SetCenter(Vec3(-3, 0, 0));
  c->SetCenter(Vec3(3, 0, 0));
  auto followed = [&](const Vec3& at) {
    return std::vector<bool>{Touches(at + Vec3(-3, 0, 0)), Touches(at), Touches(at + Vec3(3, 0, 0))};
  };
  Steps(1);
  EXPECT_EQ(followed(Vec3(0)), (std::vector<bool>{true, true, true}));

  // The last one added and the first one added go; the middle one stays.
  c->SetEnabled(false);
  a->SetEnabled(false);
  parent->transform()->SetPosition(Vec3(0, 0, 10));
  Steps(1);
  EXPECT_EQ(followed(Vec3(0, 0, 10)), (std::vector<bool>{false, true, false}));
  EXPECT_FALSE(Touches(Vec3(0)));

  a->SetEnabled(true);
  c->SetEnabled(true);
  parent->transform()->SetPosition(Vec3(0, 0, 20));
  Steps(1);
  EXPECT_EQ(followed(Vec3(0, 0, 20)), (std::vector<bool>{true, true, true}));

  // A parent's scale changes the shapes below it.
  b->SetEnabled(false);
  parent->transform()->SetLocalScale(Vec3(2));
  Steps(1);
  EXPECT_TRUE(Touches(Vec3(-6.9f, 0, 20)));
  EXPECT_TRUE(Touches(Vec3(6.9f, 0, 20)));
  EXPECT_FALSE(Touches(Vec3(0, 0, 20)));
}

TEST_F(PhysicsChanges, CollidersThatGoAfterAChangeAndComeBackAreWhereTheirObjectIs) {
  BoxCollider* moved = Box("Moved", Vec3(0));
  BoxCollider* resized = Box("Resized", Vec3(0, 0, 5));
  BoxCollider* destroyed = Box("Destroyed", Vec3(0, 0, 10));
  Steps(1);
  // Changed, then gone before the step that would have looked at them.
  moved->transform()->SetPosition(Vec3(5, 0, 0));
  moved->SetEnabled(false);
  resized->SetSize(Vec3(3));
  resized->gameObject()->SetActive(false);
  destroyed->transform()->SetPosition(Vec3(5, 0, 10));
  world.DestroyImmediate(destroyed->gameObject());
  Steps(1);
  EXPECT_FALSE(Touches(Vec3(0)));
  EXPECT_FALSE(Touches(Vec3(5, 0, 0)));
  EXPECT_FALSE(Touches(Vec3(0, 0, 5)));
  EXPECT_FALSE(Touches(Vec3(5, 0, 10)));
  // Changed while away, then back.
  moved->transform()->SetPosition(Vec3(8, 0, 0));
  moved->SetEnabled(true);
  resized->gameObject()->SetActive(true);
  Steps(1);
  EXPECT_TRUE(Touches(Vec3(8, 0, 0)));
  EXPECT_FALSE(Touches(Vec3(5, 0, 0)));
  EXPECT_TRUE(Touches(Vec3(0, 0, 6.4f)));
}

}  // namespace
}  // namespace physics_test
