// The physics components as scene data: registered fields, set on objects
// under construction, built when the object wakes.
#include <cmath>

#include "PhysicsFixture.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/WheelCollider.h"

namespace physics_test {
namespace {

class PhysicsSceneData : public PhysicsTest {};

TEST_F(PhysicsSceneData, EveryComponentRegistersItsFields) {
  struct Case {
    const char* type;
    std::vector<const char*> fields;
  };
  const Case cases[] = {
      {"Rigidbody",
       {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "constraints", "centerOfMass"}},
      {"BoxCollider", {"isTrigger", "center", "size"}},
      {"SphereCollider", {"isTrigger", "center", "radius"}},
      {"CapsuleCollider", {"center", "radius", "height", "direction"}},
      {"MeshCollider", {"vertices", "triangles"}},
      {"WheelCollider",
       {"radius", "suspensionDistance", "motorTorque", "brakeTorque", "steerAngle", "forwardFriction",
        "sidewaysFriction", "mass", "center", "suspensionSpring"}},
      {"WheelFrictionCurve",
       {"extremumSlip", "extremumValue", "asymptoteSlip", "asymptoteValue", "stiffness"}},
      {"FixedJoint", {"connectedBody", "anchor", "breakForce"}},
      {"HingeJoint", {"connectedBody", "axis", "useLimits", "limits"}},
      {"CharacterJoint", {"connectedBody", "twistLimit", "swing1Limit", "swing2Limit"}},
  };
  for (const Case& c : cases) {
    const TypeInfo* t = TypeRegistry::Find(c.type);
    // Has to be an ASSERT, since the loop below goes through t; a missing field only fails its own
    // check and the rest are still tried.
    ASSERT_NE(t, nullptr) << c.type;
    for (const char* f : c.fields) EXPECT_NE(t->FindField(f), nullptr) << c.type << "." << f;
  }
}

TEST_F(PhysicsSceneData, FieldsSetWhileLoadingAreUsedWhenTheObjectWakes) {
  Ground();
  GameObject* go = world.CreateUnderConstruction("Ball");
  go->transform()->SetPosition(Vec3(0, 3, 0));
  auto* sphere = go->AddComponent<SphereCollider>();
  auto* rb = go->AddComponent<Rigidbody>();
  // The fields are written the way a loader would do it: look one up by name, take its address
  // inside the object, and cast that to the field's type. The cast is unchecked, so it must match
  // the declared type.
  const TypeInfo& st = sphere->type();
  *static_cast<float*>(st.FindField("radius")->address(static_cast<engine::Object*>(sphere))) = 1.5f;
  *static_cast<bool*>(rb->type().FindField("useGravity")->address(static_cast<engine::Object*>(rb))) = false;
  world.FinishConstruction(go);
  // With gravity on, 0.4 s would drop the ball by about 0.78.
  Steps(20);
  EXPECT_NEAR(go->transform()->position().y, 3.f, 1e-4f) << "no gravity, as loaded";
  // The probe sits 1.4 from the ball's centre, inside a radius of 1.5 but outside anything below
  // 1.35. The ground's top is 3 lower, so the single result can only be the ball.
  EXPECT_EQ(physics.OverlapSphere(Vec3(1.4f, 3, 0), 0.05f).size(), 1u) << "radius 1.5, as loaded";
}

TEST_F(PhysicsSceneData, DragSlowsABody) {
  Rigidbody* slow = Body(Sphere("Slow", Vec3(0, 0, 0)));
  // Ten units away along z while both move along x, so the two never touch and differ by drag
  // alone.
  Rigidbody* free = Body(Sphere("Free", Vec3(0, 0, 10)));
  for (Rigidbody* rb : {slow, free}) {
    rb->useGravity = false;
    rb->SetVelocity(Vec3(10, 0, 0));
  }
  slow->drag = 1;
  Steps(50);
  EXPECT_NEAR(free->Velocity().x, 10.f, 1e-4f);
  // Each step multiplies the speed by 1 - 0.02 * drag, so 50 steps at drag 1 leave 10 * 0.98^50,
  // about 3.64.
  EXPECT_NEAR(slow->Velocity().x, 10.f * std::pow(1 - 0.02f, 50.f), 0.05f) << "2% per 0.02 s step";
}

// The step keeps each body's damping factors; a drag changed on the way
// slows the body at the new rate from the next step on.
TEST_F(PhysicsSceneData, ChangedDragSlowsABodyAtTheNewRate) {
  Rigidbody* rb = Body(Sphere("Ball", Vec3(0, 0, 0)));
  rb->useGravity = false;
  rb->SetVelocity(Vec3(10, 0, 0));
  rb->SetAngularVelocity(Vec3(0, 4, 0));
  struct Phase {
    float drag, angularDrag;
    int steps;
  };
  // The third phase has no drag at all, so both speeds must hold still there, which shows that the
  // factors of the phase before are dropped.
  const Phase phases[] = {{1, 0, 30}, {3, 2, 30}, {0, 0, 10}, {0.5f, 5, 30}};
  double linear = 10, angular = 4;
  for (const Phase& p : phases) {
    rb->drag = p.drag;
    rb->angularDrag = p.angularDrag;
    Steps(p.steps);
    // The expected speed carries over from phase to phase, as the body's does: 10 falls to about
    // 5.46 after 30 steps at drag 1, then to about 0.85 after 30 at drag 3.
    linear *= std::pow(1 - 0.02 * p.drag, p.steps);
    angular *= std::pow(1 - 0.02 * p.angularDrag, p.steps);
    // The tolerance is 1% of the expected value, because a fixed one would prove little once the
    // speeds are small; the spin ends near 0.05.
    EXPECT_NEAR(rb->Velocity().x, linear, 0.01 * linear) << "drag " << p.drag;
    EXPECT_NEAR(rb->AngularVelocity().y, angular, 0.01 * angular) << "angular drag " << p.angularDrag;
  }
}

}  // namespace
}  // namespace physics_test
