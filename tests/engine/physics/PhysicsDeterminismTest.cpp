// The same scene with the same inputs gives bit-identical states.
#include <cstring>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/WheelCollider.h"

namespace physics_test {
namespace {

// Holds a world of its own, so two instances can run side by side without sharing objects. Build
// must run once before Step, which indexes into the lists Build fills, and State flattens the
// result for comparison.
struct SceneRun {
  World world;
  std::vector<Rigidbody*> bodies;
  std::vector<WheelCollider*> wheels;

  GameObject* Make(const std::string& name, const Vec3& pos, Transform* parent = nullptr) {
    GameObject* go = world.CreateGameObject(name, parent);
    go->transform()->SetPosition(pos);
    return go;
  }

  void Build() {
    Make("Ground", Vec3(0, -0.5f, 0))->AddComponent<BoxCollider>()->SetSize(Vec3(400, 1, 400));
    // A car on four wheels.
    GameObject* car = Make("Car", Vec3(0, 1, 0));
    car->AddComponent<BoxCollider>()->SetSize(Vec3(1.8f, 0.5f, 4));
    auto* rb = car->AddComponent<Rigidbody>();
    rb->mass = 1000;
    rb->SetCenterOfMass(Vec3(0, -0.2f, 0));
    // The car is added first because the test reads bodies[0] to see whether it has driven off.
    bodies.push_back(rb);
    // Loop order fixes the indices Step uses: x is outer and z inner, so wheel 0 is at (-0.9, 1.5)
    // and wheel 3 at (0.9, -1.5).
    for (float x : {-0.9f, 0.9f})
      for (float z : {1.5f, -1.5f}) {
        auto* w = Make("Wheel", Vec3(x, 1, z), car->transform())->AddComponent<WheelCollider>();
        w->radius = 0.35f;
        wheels.push_back(w);
      }
    // Capsules raining onto the road and each other.
    for (int i = 0; i < 30; ++i) {
      float fi = static_cast<float>(i);
      // Heights climb by 0.9, from 2 to 28.1 for the last one, so they land over many steps rather
      // than all together.
      GameObject* go = Make("Zombie", Vec3(-6 + 0.37f * fi, 2 + 0.9f * fi, 8 + 0.13f * fi));
      go->transform()->SetRotation(Math::Euler(7 * fi, 11 * fi, 13 * fi));
      go->AddComponent<CapsuleCollider>()->SetHeight(1.8f);
      auto* body = go->AddComponent<Rigidbody>();
      body->mass = 70;
      bodies.push_back(body);
    }
    // A short chain of spheres on character joints.
    Rigidbody* prev = nullptr;
    for (int i = 0; i < 4; ++i) {
      GameObject* link = Make("Link", Vec3(4, 5 - 0.6f * static_cast<float>(i), 0));
      link->AddComponent<SphereCollider>()->SetRadius(0.25f);
      auto* body = link->AddComponent<Rigidbody>();
      // The first link is kinematic and holds the chain up. The rest sit 0.6 apart, so an anchor
      // 0.3 above a link's centre lies midway to the one before.
      body->isKinematic = i == 0;
      if (prev) {
        auto* j = link->AddComponent<CharacterJoint>();
        j->anchor = Vec3(0, 0.3f, 0);
        j->connectedBody = prev;
      }
      prev = body;
      bodies.push_back(body);
    }
  }

  // Inputs: throttle, then steering, then a shove on the chain.
  void Step(int i) {
    // Torque runs for steps 0 to 149 and steering starts at 81, so both act from 81 to 149.
    wheels[2]->motorTorque = wheels[3]->motorTorque = i < 150 ? 600.f : 0.f;
    wheels[0]->steerAngle = wheels[1]->steerAngle = i > 80 ? 12.f : 0.f;
    // The last body is the chain's free end, which holds only while Build adds the chain last.
    if (i == 40) bodies.back()->AddForce(Vec3(3, 0, 1), ForceMode::VelocityChange);
    world.Frame(Time::kFixedDeltaTime);
  }

  // Gives 13 floats for each of the 35 bodies, then one per wheel: 459 in all, in creation order.
  std::vector<float> State() const {
    std::vector<float> s;
    for (Rigidbody* rb : bodies) {
      Vec3 p = rb->transform()->position();
      Quat q = rb->transform()->rotation();
      Vec3 v = rb->Velocity(), w = rb->AngularVelocity();
      s.insert(s.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z, v.x, v.y, v.z, w.x, w.y, w.z});
    }
    for (WheelCollider* w : wheels) s.push_back(w->rpm());
    return s;
  }
};

TEST(PhysicsDeterminism, TwoIdenticalRunsMatchBitForBitAtEveryStep) {
  SceneRun a, b;
  a.Build();
  b.Build();
  bool moved = false;
  for (int i = 0; i < 300; ++i) {
    a.Step(i);
    b.Step(i);
    std::vector<float> sa = a.State(), sb = b.State();
    ASSERT_EQ(sa.size(), sb.size());
    // Comparing bytes is stricter than comparing floats: 0 and -0 differ, while identical NaNs
    // match. Checking inside the loop names the first step that diverges.
    ASSERT_EQ(std::memcmp(sa.data(), sb.data(), sa.size() * sizeof(float)), 0) << "diverged at step " << i;
    // Latches once the car passes z = 5, since two worlds where nothing moved would match too.
    moved = moved || a.bodies[0]->transform()->position().z > 5.f;
  }
  EXPECT_TRUE(moved) << "the scene really ran";
}

}  // namespace
}  // namespace physics_test
