// Rigid bodies: gravity and landing, impulses, forces at a point, kinematic
// moves, constraints, sleep, teleports and the collision matrix.
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

class PhysicsBodies : public PhysicsTest {};

// Ten steps are enough to see the box falling, and 250 more give it time to land, settle and fall
// asleep. Its centre then lies half its height above the ground's top, at 0.5.
TEST_F(PhysicsBodies, ABoxFallsAndComesToRestOnTheGround) {
  Ground();
  BoxCollider* box = Box("Crate", Vec3(0, 3, 0));
  Rigidbody* rb = Body(box, 5);
  Steps(10);
  EXPECT_LT(rb->Velocity().y, -1.f);
  EXPECT_LT(box->transform()->position().y, 3.f);
  Steps(250);
  EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f);
  EXPECT_NEAR(rb->Velocity().y, 0.f, 0.05f);
  EXPECT_TRUE(rb->isInSimulation());
  EXPECT_TRUE(rb->IsSleeping()) << "a body at rest goes to sleep";
}

// VelocityChange ignores the mass, so 5 stays 5 for both masses. Impulse is divided by it: 5 / 1 =
// 5 and 5 / 10 = 0.5.
TEST_F(PhysicsBodies, ImpulsesAndVelocityChangesActAtOnce) {
  struct Case {
    ForceMode mode;
    float mass;
    float expected;
  };
  for (const Case& c : {Case{ForceMode::VelocityChange, 1, 5}, Case{ForceMode::VelocityChange, 10, 5},
                        Case{ForceMode::Impulse, 1, 5}, Case{ForceMode::Impulse, 10, 0.5f}}) {
    Rigidbody* rb = Body(Sphere("Ball", Vec3(0, 10, 0)), c.mass);
    rb->useGravity = false;
    // No step has run yet, so this sync is what brings the new body into the simulation before the
    // force is applied and the velocity read back.
    physics.SyncTransforms();
    rb->AddForce(Vec3(0, 0, 5), c.mode);
    EXPECT_NEAR(rb->Velocity().z, c.expected, 1e-5f) << "before the step";
    Steps(1);
    EXPECT_NEAR(rb->Velocity().z, c.expected, 1e-4f) << "after the step";
    // The next case puts its ball at the same place; two overlapping balls would push each other
    // and change the speeds.
    world.DestroyImmediate(rb->gameObject());
  }
}

TEST_F(PhysicsBodies, ContinuousForcesActOverTheStep) {
  Rigidbody* rb = Body(Sphere("Ball", Vec3(0)), 2);
  rb->useGravity = false;
  // Brings the body into the simulation first, so that the forces below act over exactly one step.
  Steps(1);
  rb->AddForce(Vec3(10, 0, 0));                          // 5 m/s^2 for one step
  rb->AddForce(Vec3(0, 3, 0), ForceMode::Acceleration);  // 3 m/s^2 for one step
  // A step lasts 0.02 s. The force gives 10 / 2 = 5 m/s^2 and so 5 * 0.02 = 0.1 m/s along x; the
  // acceleration ignores the mass and gives 3 * 0.02 = 0.06 m/s along y.
  Steps(1);
  EXPECT_NEAR(rb->Velocity().x, 0.1f, 1e-5f);
  EXPECT_NEAR(rb->Velocity().y, 0.06f, 1e-5f);
  Steps(1);
  EXPECT_NEAR(rb->Velocity().x, 0.1f, 1e-5f) << "forces last one step";
}

TEST_F(PhysicsBodies, AForceAtAPointTurnsTheBody) {
  Rigidbody* rb = Body(Box("Plank", Vec3(0), Vec3(4, 0.2f, 0.2f)), 1);
  rb->useGravity = false;
  physics.SyncTransforms();
  // The torque is arm times force, (2, 0, 0) x (0, 0, 1) = (0, -2, 0), hence the spin about -Y.
  // With mass 1 the impulse also gives the centre 1 m/s along z.
  rb->AddForceAtPosition(Vec3(0, 0, 1), Vec3(2, 0, 0), ForceMode::Impulse);
  EXPECT_NEAR(rb->Velocity().z, 1.f, 1e-5f);
  EXPECT_LT(rb->AngularVelocity().y, -0.1f) << "a push along +Z at +X spins the plank about -Y";
  // A point's velocity is the centre's plus spin times arm. At the pushed tip both parts point
  // along +Z, so the sum must exceed the centre's 1 m/s.
  Vec3 tip = rb->GetPointVelocity(Vec3(2, 0, 0));
  EXPECT_GT(tip.z, 1.f);
  Steps(10);
  EXPECT_GT(Math::Angle(rb->transform()->right(), Math::Right), 1.f);
}

TEST_F(PhysicsBodies, KinematicBodiesFollowMovesAndPushDynamicOnes) {
  Ground();
  BoxCollider* pusher = Box("Pusher", Vec3(0, 0.5f, 0));
  Rigidbody* kin = Body(pusher);
  kin->isKinematic = true;
  Rigidbody* crate = Body(Box("Crate", Vec3(1.2f, 0.5f, 0)), 1);
  Steps(5);
  EXPECT_NEAR(pusher->transform()->position().y, 0.5f, 1e-5f) << "no gravity on kinematic bodies";
  for (int i = 1; i <= 50; ++i) {
    // Each target is absolute and computed from i, so errors don't add up: 50 moves of 0.04 m end
    // at x = 2, a speed of 2 m/s.
    kin->MovePosition(Vec3(0.04f * static_cast<float>(i), 0.5f, 0));
    Steps(1);
  }
  EXPECT_NEAR(pusher->transform()->position().x, 2.f, 1e-4f);
  // With its centre at 2 the pusher's front is at 2.5 and a crate touching it has its centre near
  // 3. The limit of 2.6 leaves room for contact slack but is far beyond the start at 1.2.
  EXPECT_GT(crate->transform()->position().x, 2.6f) << "pushed along";
  kin->transform()->SetPosition(Vec3(-5, 0.5f, 0));  // a teleport
  Steps(1);
  EXPECT_NEAR(kin->transform()->position().x, -5.f, 1e-5f);
}

TEST_F(PhysicsBodies, AKinematicPlatformCarriesWhatStandsOnIt) {
  // The contact sees the platform's speed (derived from its moves), so
  // friction takes the crate along instead of holding it in place.
  Rigidbody* platform = Body(Box("Platform", Vec3(0, 0.1f, 0), Vec3(8, 0.2f, 8)));
  platform->isKinematic = true;
  // The platform's top is at 0.1 + 0.1 = 0.2, so a crate with its centre at 0.7 starts out just
  // resting on it.
  BoxCollider* crate = Box("Crate", Vec3(0, 0.7f, 0));
  Body(crate);
  Steps(20);
  // Taken after the crate has settled, so a small shift while landing isn't counted as riding
  // along.
  const float x0 = crate->transform()->position().x;
  for (int i = 1; i <= 50; ++i) {
    platform->MovePosition(Vec3(0.02f * static_cast<float>(i), 0.1f, 0));
    Steps(1);
  }
  // The limit is below the full metre because the crate slips at first, until friction has brought
  // it up to the platform's speed.
  EXPECT_GT(crate->transform()->position().x - x0, 0.7f) << "rides along (the platform moved 1 m)";
}

TEST_F(PhysicsBodies, ABodyTurnedKinematicStopsWhereItIs) {
  Rigidbody* rb = Body(Box("Car", Vec3(0, 5, 0)));
  rb->SetVelocity(Vec3(10, 0, 0));
  Steps(10);
  Vec3 at = rb->transform()->position();
  // The body is moving at about 10 m/s here. Turning kinematic must drop that motion, or it would
  // drift away from `at`.
  rb->SetIsKinematic(true);
  rb->Sleep();
  Steps(10);
  EXPECT_NEAR(Math::Distance(rb->transform()->position(), at), 0.f, 1e-4f);
  EXPECT_TRUE(rb->IsSleeping());
  rb->SetIsKinematic(false);
  Steps(10);
  EXPECT_LT(rb->transform()->position().y, at.y) << "falls again once dynamic";
  // At the old 10 m/s, ten steps of 0.02 s would cover 2 m. Staying below 0.5 shows that the
  // earlier speed doesn't come back when the body turns dynamic.
  EXPECT_LT(std::fabs(rb->transform()->position().x - at.x), 0.5f) << "without a jump";
}

TEST_F(PhysicsBodies, ConstraintsFreezeAxes) {
  Rigidbody* rb = Body(Sphere("Ball", Vec3(0, 5, 0)));
  // The flags combine, and they are set before the first step so that gravity never gets to move
  // the ball along y.
  rb->constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
  Steps(1);
  rb->AddForce(Vec3(1, 1, 1), ForceMode::VelocityChange);
  rb->AddTorque(Vec3(3, 3, 3), ForceMode::VelocityChange);
  Steps(20);
  // Neither gravity nor the upward push may show, so the height is held almost to the bit. Along x
  // the push of 1 m/s covers about 20 * 0.02 = 0.4 m, which clears the limit of 0.3 below.
  EXPECT_FLOAT_EQ(rb->transform()->position().y, 5.f);
  EXPECT_GT(rb->transform()->position().x, 0.3f);
  EXPECT_EQ(rb->AngularVelocity(), Vec3(0));
}

TEST_F(PhysicsBodies, SleepHoldsTheBodyUntilWokenAndTeleportsAreKept) {
  Rigidbody* rb = Body(Sphere("Ball", Vec3(0, 5, 0)));
  Steps(1);
  rb->Sleep();
  EXPECT_TRUE(rb->IsSleeping());
  Steps(20);
  EXPECT_TRUE(rb->IsSleeping());
  EXPECT_NEAR(rb->transform()->position().y, 5.f, 0.01f);
  // Moved while asleep and woken afterwards: the body must go on from the new place, not from the
  // one where it fell asleep.
  rb->transform()->SetPosition(Vec3(3, 8, 0));
  rb->WakeUp();
  Steps(1);
  EXPECT_FALSE(rb->IsSleeping());
  EXPECT_NEAR(rb->transform()->position().x, 3.f, 1e-5f);
  EXPECT_LT(rb->transform()->position().y, 8.f);
  // Upward at 10 m/s the ball gains about 0.2 m in one step, far more than it has dropped since
  // the teleport, so it ends above 8 if the step uses the new speed.
  rb->SetVelocity(Vec3(0, 10, 0));
  Steps(1);
  EXPECT_GT(rb->transform()->position().y, 8.f) << "a set velocity is used by the next step";
}

TEST_F(PhysicsBodies, ASleepingBodyAmongStaticTriggersWakesWhenStruck) {
  // The island passes look only at bodies, by their places in Bullet's
  // world; removing an object moves another into its place.
  Ground();
  // The standers are made before the bodies and stand at z = 6, away from the line along z = 0 on
  // which the bodies lie and the ball rolls.
  for (int i = 0; i < 40; ++i)
    Box("Stander", Vec3(-20.f + static_cast<float>(i), 1, 6), Vec3(0.6f, 2, 0.6f), 0, true);
  Rigidbody* first = Body(Box("First", Vec3(-6, 0.5f, 0)));
  Rigidbody* near = Body(Box("Near", Vec3(0, 0.5f, 0)));
  Rigidbody* far = Body(Box("Far", Vec3(8, 0.5f, 0)));
  Steps(2);
  for (Rigidbody* rb : {first, near, far}) rb->Sleep();
  Steps(1);
  // Removed while the others sleep, so the places in the world's list change before the ball is
  // added.
  world.DestroyImmediate(first->gameObject());
  Rigidbody* ball = Body(Sphere("Ball", Vec3(-3, 0.5f, 0)));
  ball->SetVelocity(Vec3(6, 0, 0));
  bool struck = false;
  // At 6 m/s the ball covers about 0.12 m a step, so 40 steps are ample for the 3 m to Near. The
  // loop ends at the first contact, so the wake-up is checked for that very step.
  for (int i = 0; i < 40 && !struck; ++i) {
    Steps(1);
    // The pair is looked for with Near as a and the ball as b, the order in which they were made;
    // the reverse would not count as struck.
    for (const ContactPair& c : physics.Contacts())
      struck = struck ||
               (c.a.get() == near->GetComponent<Collider>() && c.b.get() == ball->GetComponent<Collider>());
    // While the ball is left of -1.5 it can't have touched Near yet, so waking or moving this
    // early would have another cause.
    if (ball->transform()->position().x < -1.5f) {
      ASSERT_TRUE(near->IsSleeping()) << "asleep while the ball is far, step " << i;
      ASSERT_NEAR(near->transform()->position().x, 0.f, 1e-5f);
    }
  }
  ASSERT_TRUE(struck);
  EXPECT_FALSE(near->IsSleeping()) << "awake by the step it is struck";
  Steps(10);
  EXPECT_GT(near->transform()->position().x, 0.2f) << "pushed along";
  EXPECT_TRUE(far->IsSleeping()) << "nothing touched it";
  EXPECT_NEAR(far->transform()->position().x, 8.f, 1e-5f);
}

TEST_F(PhysicsBodies, CentreOfMassDefaultsToTheShapesAndCanBeSet) {
  GameObject* car = Object("Car", Vec3(0));
  Rigidbody* rb = car->AddComponent<Rigidbody>();
  rb->useGravity = false;
  // The only shape sits one unit above the body's own origin, so the centre of mass worked out
  // from the shapes is at y = 1, not 0.
  Object("Body", Vec3(0, 1, 0), 0, car->transform())->AddComponent<BoxCollider>();
  physics.SyncTransforms();
  EXPECT_NEAR(rb->CenterOfMass().y, 1.f, 1e-5f);
  rb->SetCenterOfMass(Vec3(0, -0.5f, 0));
  Steps(1);
  EXPECT_NEAR(rb->CenterOfMass().y, -0.5f, 1e-5f);
  // The car is at the origin and unrotated, so the local and the world centre agree.
  EXPECT_NEAR(rb->WorldCenterOfMass().y, -0.5f, 1e-4f);
  // Bullet places a rigid body's origin at its centre of mass, so a changed centre must be allowed
  // for when the pose is handed back to the transform.
  EXPECT_NEAR(car->transform()->position().y, 0.f, 1e-4f) << "moving the centre does not move the body";
}

TEST_F(PhysicsBodies, TheCollisionMatrixLetsLayersPassThrough) {
  Ground(200, 10);
  Rigidbody* ghost = Body(Box("Ghost", Vec3(0, 1, 0), Vec3(1), 8));
  Rigidbody* solid = Body(Box("Solid", Vec3(3, 1, 0), Vec3(1), 9));
  // Set as (8, 10) and read back as (10, 8): the matrix is symmetric. Layer 8's mask then has bit
  // 10 cleared.
  physics.IgnoreLayerCollision(8, 10);
  EXPECT_TRUE(physics.GetIgnoreLayerCollision(10, 8));
  EXPECT_EQ(physics.LayerCollisionMask(8) & (1 << 10), 0);
  Steps(100);
  // The ghost on layer 8 sinks through the ground, while the box on layer 9 lands on the same
  // ground, so only the named pair is affected.
  EXPECT_LT(ghost->transform()->position().y, -2.f);
  EXPECT_NEAR(solid->transform()->position().y, 0.5f, 0.02f);
  // Passing false turns the collisions between the two layers back on.
  physics.IgnoreLayerCollision(8, 10, false);
  EXPECT_FALSE(physics.GetIgnoreLayerCollision(8, 10));
}

TEST_F(PhysicsBodies, TheMatrixAppliesToEachPartOfABody) {
  Ground(200, 10);
  // One body, two feet: the left foot's layer ignores the ground's, so the
  // body rests on its right foot only and tips over to the left.
  GameObject* body = Object("Body", Vec3(0, 1, 0));
  Rigidbody* rb = body->AddComponent<Rigidbody>();
  Object("Left", Vec3(-1, 0.5f, 0), 8, body->transform())->AddComponent<BoxCollider>();
  Object("Right", Vec3(1, 0.5f, 0), 9, body->transform())->AddComponent<BoxCollider>();
  // A single mask for the whole body would hold up both feet or neither, and it would stay level.
  // Tilting by more than 30 degrees needs one foot held and the other let through.
  physics.IgnoreLayerCollision(8, 10);
  Steps(150);
  EXPECT_LT(body->transform()->position().y, 0.5f);
  EXPECT_GT(Math::Angle(body->transform()->up(), Math::Up), 30.f);
  EXPECT_TRUE(rb->isInSimulation());
}

TEST_F(PhysicsBodies, ContactsListTouchingPairsOncePerPair) {
  BoxCollider* ground = Ground();
  BoxCollider* crate = Box("Crate", Vec3(0, 0.5f, 0));
  Body(crate);
  Steps(3);
  const auto& contacts = physics.Contacts();
  ASSERT_EQ(contacts.size(), 1u) << "four corners, one entry";
  // The ground was made first and is expected as a. The normal is checked without its sign: it
  // must be vertical, up or down.
  EXPECT_EQ(contacts[0].a.get(), ground);
  EXPECT_EQ(contacts[0].b.get(), crate);
  EXPECT_NEAR(std::fabs(contacts[0].normal.y), 1.f, 1e-3f);
}

// The step's bounds pass gives every body the box Bullet's updateSingleAabb
// gives it: over its world and its interpolation pose, one box where the
// two are the same (after a step), both where they are not.
TEST_F(PhysicsBodies, BodyBoxesAreTheBoxesBulletWouldSet) {
  Ground();
  Rigidbody* crate = Body(Box("Crate", Vec3(0, 3, 0), Vec3(1, 0.5f, 2)));
  // The bodies are chosen to differ: a spinning box, a moving ball, a falling capsule and a
  // kinematic lift, so that rotation, translation and moves set from outside all affect the
  // bounds.
  crate->SetAngularVelocity(Vec3(2, 1, 0));
  Rigidbody* ball = Body(Sphere("Ball", Vec3(3, 0.5f, 0)));
  ball->SetVelocity(Vec3(5, 0, 1));
  auto* pill = Object("Pill", Vec3(-3, 2, 0))->AddComponent<CapsuleCollider>();
  pill->SetHeight(2);
  Body(pill)->SetVelocity(Vec3(0, 0, -4));
  Rigidbody* lift = Body(Box("Lift", Vec3(6, 1, 0)));
  lift->isKinematic = true;
  auto* dyn = static_cast<btDiscreteDynamicsWorld*>(physics.nativeWorld());
  auto expectBulletsBoxes = [&](const char* when) {
    int bodies = 0;
    for (int i = 0; i < dyn->getNumCollisionObjects(); ++i) {
      btCollisionObject* o = dyn->getCollisionObjectArray()[i];
      // Plain collision objects such as the ground are no rigid bodies and give null here;
      // sleeping bodies are left out as well.
      if (!btRigidBody::upcast(o) || !o->isActive()) continue;
      ++bodies;
      // Copied by value on purpose: updateSingleAabb overwrites the box in the same broadphase
      // handle, and references would then compare Bullet's result with itself.
      const btVector3 lo = o->getBroadphaseHandle()->m_aabbMin, hi = o->getBroadphaseHandle()->m_aabbMax;
      dyn->updateSingleAabb(o);
      const btVector3& bulletLo = o->getBroadphaseHandle()->m_aabbMin;
      const btVector3& bulletHi = o->getBroadphaseHandle()->m_aabbMax;
      for (int k = 0; k < 3; ++k) {
        // Compared exactly, without a tolerance, so the bounds pass has to come to the same floats
        // as Bullet.
        EXPECT_EQ(lo[k], bulletLo[k]) << when << ", object " << i << ", axis " << k;
        EXPECT_EQ(hi[k], bulletHi[k]) << when << ", object " << i << ", axis " << k;
      }
    }
    // Crate, ball, pill and lift. Without this count the check would pass even if the loop skipped
    // all the bodies.
    EXPECT_EQ(bodies, 4) << when;
  };
  for (int step = 0; step < 20; ++step) {
    lift->MovePosition(Vec3(6, 1 + 0.05f * static_cast<float>(step), 0));
    Steps(1);
    expectBulletsBoxes("after a step");
  }
  // Interpolation poses away from the world poses (as while a step predicts them).
  for (int i = 0; i < dyn->getNumCollisionObjects(); ++i) {
    btCollisionObject* o = dyn->getCollisionObjectArray()[i];
    if (!btRigidBody::upcast(o)) continue;
    btTransform t = o->getWorldTransform();
    t.setOrigin(t.getOrigin() + btVector3(0.3f, -0.2f, 0.1f));
    // A turn besides the shift, so that the box over both poses differs from either one in size as
    // well as in place.
    t.setRotation(t.getRotation() * btQuaternion(btVector3(0, 1, 0), 0.4f));
    o->setInterpolationWorldTransform(t);
  }
  // Called directly, since a step would bring the two poses together again before the boxes could
  // be compared.
  dyn->updateAabbs();
  expectBulletsBoxes("with the interpolation poses moved");
  // A body that keeps its pose while its shape grows (the world keeps a
  // body's box for as long as its pose and compound stay).
  lift->GetComponent<BoxCollider>()->SetSize(Vec3(3, 1, 3));
  // The lift is no longer moved, so its new shape alone must cause a new box in the first round.
  // In the second nothing has changed, and the box that is kept must still be the right one.
  for (int step = 0; step < 2; ++step) {
    Steps(1);
    expectBulletsBoxes("after the lift's box grew");
  }
}

}  // namespace
}  // namespace physics_test
