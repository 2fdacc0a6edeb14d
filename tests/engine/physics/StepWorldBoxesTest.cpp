// The step world sets the broadphase boxes of moving bodies itself (after a
// step it makes a body's box once instead of twice); the boxes must come out
// bit for bit as Bullet's own world sets them, in every case its
// updateSingleAabb tells apart.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/PhysicsImpl.h"

namespace {

// One world of each kind, fed the same bodies and the same calls.
struct Twin {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcherA{&config}, dispatcherB{&config};
  engine::RayBroadphase ourBroadphase;
  btDbvtBroadphase bulletBroadphase;
  btSequentialImpulseConstraintSolver solverA, solverB;
  engine::StepWorld ours{&dispatcherA, &ourBroadphase, &solverA, &config};
  btDiscreteDynamicsWorld bullet{&dispatcherB, &bulletBroadphase, &solverB, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> a, b;

  ~Twin() {
    for (auto& r : a) ours.removeRigidBody(r.get());
    for (auto& r : b) bullet.removeRigidBody(r.get());
  }

  // A compound of two boxes (bodies are compounds here).
  btCollisionShape* Compound(float half) {
    auto box = std::make_unique<btBoxShape>(btVector3(half, half * 0.5f, half * 2));
    auto c = std::make_unique<btCompoundShape>();
    c->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, half, 0)), box.get());
    c->addChildShape(btTransform(btQuaternion(btVector3(0, 1, 0), 0.3f), btVector3(half, 0, 0)), box.get());
    shapes.push_back(std::move(box));
    shapes.push_back(std::move(c));
    return shapes.back().get();
  }
  void Add(float mass, const btTransform& pose, const btVector3& velocity, const btVector3& spin, float half,
           bool kinematic) {
    btCollisionShape* shape = Compound(half);
    for (int k = 0; k < 2; ++k) {
      btVector3 inertia(0, 0, 0);
      if (mass > 0) shape->calculateLocalInertia(mass, inertia);
      auto body = std::make_unique<btRigidBody>(mass, nullptr, shape, inertia);
      body->setWorldTransform(pose);
      body->setInterpolationWorldTransform(pose);
      if (kinematic) {
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setActivationState(DISABLE_DEACTIVATION);
      } else {
        body->setLinearVelocity(velocity);
        body->setAngularVelocity(spin);
      }
      if (k == 0) {
        ours.addRigidBody(body.get());
        a.push_back(std::move(body));
      } else {
        bullet.addRigidBody(body.get());
        b.push_back(std::move(body));
      }
    }
  }
  void ExpectSameBoxes(const std::string& when) {
    for (size_t i = 0; i < a.size(); ++i) {
      const btBroadphaseProxy* pa = a[i]->getBroadphaseHandle();
      const btBroadphaseProxy* pb = b[i]->getBroadphaseHandle();
      EXPECT_EQ(0, std::memcmp(&pa->m_aabbMin, &pb->m_aabbMin, sizeof(btVector3))) << when << ", body " << i;
      EXPECT_EQ(0, std::memcmp(&pa->m_aabbMax, &pb->m_aabbMax, sizeof(btVector3))) << when << ", body " << i;
      EXPECT_EQ(a[i]->getActivationState(), b[i]->getActivationState()) << when << ", body " << i;
    }
  }
};

TEST(StepWorldBoxes, BodiesBoxesComeOutAsBulletSetsThem) {
  Twin t;
  t.ours.setGravity(btVector3(0, -9.81f, 0));
  t.bullet.setGravity(btVector3(0, -9.81f, 0));
  const btQuaternion turned(btVector3(1, 2, 3).normalized(), 0.7f);
  // Falling and spinning; resting on nothing, turned; a kinematic body moved
  // by hand; one flung so far that its box grows past Bullet's limit; one
  // that falls asleep.
  t.Add(1, btTransform(turned, btVector3(0, 5, 0)), btVector3(3, 0, -2), btVector3(0.5f, 2, -1), 0.5f, false);
  t.Add(2, btTransform(turned.inverse(), btVector3(-7, 1, 4)), btVector3(0, 0, 0), btVector3(0, 0, 0), 1.2f, false);
  t.Add(0, btTransform(btQuaternion::getIdentity(), btVector3(10, 0, 0)), btVector3(0, 0, 0), btVector3(0, 0, 0),
        2, true);
  t.Add(1, btTransform(btQuaternion::getIdentity(), btVector3(0, 0, -20)), btVector3(0, 0, 1e8f),
        btVector3(0, 0, 0), 0.4f, false);
  t.Add(1, btTransform(btQuaternion::getIdentity(), btVector3(30, 0, 0)), btVector3(0, 0, 0), btVector3(0, 0, 0),
        0.6f, false);
  t.a[4]->setGravity(btVector3(0, 0, 0));
  t.b[4]->setGravity(btVector3(0, 0, 0));
  t.ours.updateAabbs();
  t.bullet.updateAabbs();
  ASSERT_NO_FATAL_FAILURE(t.ExpectSameBoxes("before the first step"));
  for (int step = 1; step <= 150; ++step) {
    const btTransform moved(btQuaternion(btVector3(0, 1, 0), 0.01f * step), btVector3(10, 0, 0.05f * step));
    t.a[2]->setWorldTransform(moved);
    t.b[2]->setWorldTransform(moved);
    if (step == 60) {  // a teleport: pose and interpolated pose set together
      const btTransform there(turned, btVector3(-3, 8, 1));
      t.a[1]->setCenterOfMassTransform(there);
      t.b[1]->setCenterOfMassTransform(there);
    }
    if (step == 90) {  // an interpolated pose of its own
      const btTransform behind(turned, t.a[0]->getWorldTransform().getOrigin() - btVector3(0, 1, 0));
      t.a[0]->setInterpolationWorldTransform(behind);
      t.b[0]->setInterpolationWorldTransform(behind);
    }
    t.ours.stepSimulation(1.f / 50, 0, 1.f / 50);
    t.bullet.stepSimulation(1.f / 50, 0, 1.f / 50);
    ASSERT_NO_FATAL_FAILURE(t.ExpectSameBoxes("after step " + std::to_string(step)));
    // The world updates the boxes again after a step (queries see where the
    // bodies went).
    t.ours.updateAabbs();
    t.bullet.updateAabbs();
    ASSERT_NO_FATAL_FAILURE(t.ExpectSameBoxes("after the update of step " + std::to_string(step)));
  }
  EXPECT_EQ(t.b[3]->getActivationState(), DISABLE_SIMULATION);  // the runaway was taken out
  EXPECT_EQ(t.b[4]->getActivationState(), ISLAND_SLEEPING);
}

TEST(StepWorldBoxes, ABodyTooLargeForBulletIsTakenOutAtItsFirstUpdate) {
  Twin t;
  t.Add(1, btTransform(btQuaternion::getIdentity(), btVector3(0, 0, 0)), btVector3(0, 0, 0), btVector3(0, 0, 0),
        7e5f, false);
  t.ours.updateAabbs();
  t.bullet.updateAabbs();
  t.ExpectSameBoxes("after the first update");
  EXPECT_EQ(t.b[0]->getActivationState(), DISABLE_SIMULATION);
}

}  // namespace
