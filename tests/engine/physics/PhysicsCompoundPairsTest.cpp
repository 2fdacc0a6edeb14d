// A body of one shape meets other objects through a lean form of Bullet's
// compound algorithm. It must leave the simulation exactly as Bullet's own
// does: the same contact points in the same manifolds, made, refreshed and
// released in the same order, so every pose comes out bit for bit the same.
#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/physics/PhysicsImpl.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

// One-shape bodies of each kind (some with their shape on a turned child
// object, one carrying a trigger) thrown spinning across scenery of each
// kind: a slab, a tilted slab, a ball, a capsule and a mesh ramp, and into
// each other. Some fly over the edges, where boxes meet and part again.
struct Scene : PhysicsTest {
  void TestBody() override {}
  std::vector<Rigidbody*> bodies;

  void Build() {
    Box("Slab", Vec3(0, -0.5f, 0), Vec3(12, 1, 12));
    BoxCollider* tilted = Box("Tilted", Vec3(9, 0.5f, 0), Vec3(6, 0.4f, 4));
    tilted->transform()->SetRotation(Math::AngleAxis(25.f, Vec3(0, 0, 1)));
    Sphere("Boulder", Vec3(-3, 0.4f, 3), 0.9f);
    auto* pipe = Object("Pipe", Vec3(3, 0.3f, -3))->AddComponent<CapsuleCollider>();
    pipe->SetRadius(0.35f);
    pipe->SetHeight(4);
    pipe->SetDirection(2);
    auto* ramp = Object("Ramp", Vec3(-7, 0, -2))->AddComponent<MeshCollider>();
    ramp->SetVertices({Vec3(-2, 0, -2), Vec3(2, 1.5f, -2), Vec3(2, 1.5f, 2), Vec3(-2, 0, 2)});
    ramp->SetTriangles({0, 1, 2, 0, 2, 3});

    for (int i = 0; i < 12; ++i) {
      const float fi = static_cast<float>(i);
      const Vec3 at(-5.f + 1.1f * static_cast<float>(i % 6), 1.2f + 0.8f * static_cast<float>(i / 6),
                    -2.f + 0.7f * static_cast<float>(i % 4));
      GameObject* go = Object("Body" + std::to_string(i), at);
      GameObject* holder = go;
      if (i % 4 == 3) {  // the shape on a turned, offset child
        holder = Object("Part" + std::to_string(i), Vec3(0), 0, go->transform());
        holder->transform()->SetLocalPosition(Vec3(0.2f, -0.1f, 0.15f));
        holder->transform()->SetLocalRotation(Math::AngleAxis(30.f + fi, Vec3(1, 0.5f, 0.2f)));
      }
      Component* c = nullptr;
      if (i % 3 == 0) {
        auto* b = holder->AddComponent<BoxCollider>();
        b->SetSize(Vec3(0.5f, 0.9f, 0.4f));
        c = b;
      } else if (i % 3 == 1) {
        auto* s = holder->AddComponent<SphereCollider>();
        s->SetRadius(0.3f);
        c = s;
      } else {
        auto* k = holder->AddComponent<CapsuleCollider>();
        k->SetRadius(0.25f);
        k->SetHeight(1.1f);
        k->SetDirection(i % 2);
        c = k;
      }
      (void)c;
      Rigidbody* rb = go->AddComponent<Rigidbody>();
      rb->mass = 20;
      rb->SetVelocity(Vec3(3.5f - 0.6f * fi, 2.f + 0.3f * fi, 1.2f - 0.2f * fi));
      rb->SetAngularVelocity(Vec3(0.7f * fi, 2.f, -1.f + 0.4f * fi));
      bodies.push_back(rb);
    }
    // A trigger riding on a body (the body still has one shape).
    GameObject* rider = Object("Rider", Vec3(0), 0, bodies[1]->transform());
    rider->transform()->SetLocalPosition(Vec3(0, 0.5f, 0));
    auto* t = rider->AddComponent<BoxCollider>();
    t->SetSize(Vec3(0.4f));
    t->SetIsTrigger(true);
  }

  // The Bullet body of a rigid body, to change its compound behind the
  // engine's back (the engine rebuilds a body, and so its pairs, whenever
  // its colliders change).
  btRigidBody* Native(Rigidbody* rb) {
    auto* dyn = static_cast<btDiscreteDynamicsWorld*>(physics.nativeWorld());
    for (int i = 0; i < dyn->getNumCollisionObjects(); ++i) {
      btCollisionObject* o = dyn->getCollisionObjectArray()[i];
      if (o->getUserIndex() == kBodyObject && static_cast<BodyRec*>(o->getUserPointer())->rb == rb)
        return btRigidBody::upcast(o);
    }
    return nullptr;
  }
  bool Touches(Rigidbody* rb) {
    for (const ContactPair& c : physics.Contacts())
      if (c.a->attachedRigidbody() == rb || c.b->attachedRigidbody() == rb) return true;
    return false;
  }
};

void ExpectSame(Scene& lean, Scene& bullet, int step) {
  for (size_t i = 0; i < lean.bodies.size(); ++i) {
    const Vec3 pa = lean.bodies[i]->transform()->position(), pb = bullet.bodies[i]->transform()->position();
    const Quat qa = lean.bodies[i]->transform()->rotation(), qb = bullet.bodies[i]->transform()->rotation();
    ASSERT_EQ(std::memcmp(&pa, &pb, sizeof(Vec3)), 0) << "body " << i << " step " << step;
    ASSERT_EQ(std::memcmp(&qa, &qb, sizeof(Quat)), 0) << "body " << i << " step " << step;
  }
  const auto& ca = lean.physics.Contacts();
  const auto& cb = bullet.physics.Contacts();
  ASSERT_EQ(ca.size(), cb.size()) << "step " << step;
  for (size_t k = 0; k < ca.size(); ++k) {
    ASSERT_EQ(ca[k].a->name(), cb[k].a->name()) << "contact " << k << " step " << step;
    ASSERT_EQ(ca[k].b->name(), cb[k].b->name()) << "contact " << k << " step " << step;
    ASSERT_EQ(std::memcmp(&ca[k].point, &cb[k].point, sizeof(Vec3)), 0) << "contact " << k << " step " << step;
    ASSERT_EQ(std::memcmp(&ca[k].normal, &cb[k].normal, sizeof(Vec3)), 0) << "contact " << k << " step " << step;
  }
}

TEST(PhysicsCompoundPairs, OneShapeBodiesRunAsUnderBulletsCompoundAlgorithm) {
  Scene lean, bullet;
  bullet.physics.SetLeanCompoundPairs(false);
  lean.Build();
  bullet.Build();
  size_t touching = 0;
  for (int step = 1; step <= 250; ++step) {
    lean.Steps(1);
    bullet.Steps(1);
    ExpectSame(lean, bullet, step);
    if (HasFatalFailure()) return;
    touching += lean.physics.Contacts().size();
  }
  EXPECT_GT(touching, 250u);  // the bodies spent the run against things
}

// A compound that gains a shape while its pair lasts is handed to Bullet's
// own algorithm, which starts afresh as Bullet's does when a compound changes.
TEST(PhysicsCompoundPairs, ACompoundThatGainsAShapeMidPairStaysExact) {
  static btSphereShape extra(0.2f);
  Scene lean, bullet;
  bullet.physics.SetLeanCompoundPairs(false);
  lean.Build();
  bullet.Build();
  for (int step = 1; step <= 160; ++step) {
    lean.Steps(1);
    bullet.Steps(1);
    if (step == 40) {
      ASSERT_TRUE(lean.Touches(lean.bodies[0]));  // the change comes while its pair lasts
      for (Scene* s : {&lean, &bullet}) {
        btRigidBody* body = s->Native(s->bodies[0]);
        ASSERT_NE(body, nullptr);
        auto* compound = static_cast<btCompoundShape*>(body->getCollisionShape());
        ASSERT_EQ(compound->getNumChildShapes(), 1);
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0.3f, -0.2f, 0)), &extra);
      }
    }
    ExpectSame(lean, bullet, step);
    if (HasFatalFailure()) break;
  }
  for (Scene* s : {&lean, &bullet})
    if (btRigidBody* body = s->Native(s->bodies[0]))
      static_cast<btCompoundShape*>(body->getCollisionShape())->removeChildShape(&extra);
}

}  // namespace
}  // namespace physics_test
