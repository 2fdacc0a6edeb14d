/*
 * Drags a weight on a two-joint chain behind the car and checks how the chain is measured, breaks
 * and strikes; a last test covers a manager that switches on the first of its child weapons. The
 * chain tests build a ChainRig, move the bodies by hand, advance the world by whole frames and
 * then read joints, active flags and the hits that Target components recorded. A stretched chain
 * has to be loosened first, because enabled joints would work against the new position.
 */
#include <gtest/gtest.h>

#include "WeaponsRig.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "vantor/Game/Car/CrushBullet/CurshingBullet.h"
#include "vantor/Game/Car/CrushBullet/WeaponsBackManager.h"

using namespace engine;
using namespace weapontest;
using Vantor::Game::Car::CrushBullet::CurshingBullet;
using Vantor::Game::Car::CrushBullet::WeaponsBackManager;

namespace {

// anchor (no joint) <- link <- weight, one unit apart behind the car.
struct ChainRig {
  World w;
  // Must stay below w: members are initialised in declaration order, and rig is built from w.
  Rig rig{w};
  GameObject* anchor = nullptr;
  GameObject* link = nullptr;
  GameObject* weight = nullptr;
  CurshingBullet* crush = nullptr;

  explicit ChainRig(bool capsule = false) {
    rig.Finish();
    anchor = Body("anchor", Vec3(0, 1, -6), true);
    link = Body("link", Vec3(0, 1, -7), false);
    weight = Body("weight", Vec3(0, 1, -8), false);
    link->AddComponent<FixedJoint>()->connectedBody = anchor->GetComponent<Rigidbody>();
    weight->AddComponent<FixedJoint>()->connectedBody = link->GetComponent<Rigidbody>();
    // Both moving bodies get an inactive fx_broken child and an active chain child. A break is
    // expected to swap the two, and the break test finds them by these names.
    for (GameObject* go : {link, weight}) {
      w.CreateGameObject("fx_broken", go->transform())->SetActive(false);
      w.CreateGameObject("chain", go->transform());
    }
    if (capsule) {
      auto* c = weight->AddComponent<CapsuleCollider>();
      c->SetRadius(0.3f);
      c->SetHeight(1.6f);
    } else {
      auto* s = weight->AddComponent<SphereCollider>();
      s->SetRadius(0.5f);
      s->SetCenter(Vec3(0, 0.1f, 0));
    }
    // Added after the joints and the collider, so both exist whenever the component first looks
    // for them.
    crush = weight->AddComponent<CurshingBullet>();
    rig.Run(1);
  }
  GameObject* Body(const char* name, const Vec3& at, bool kinematic) {
    GameObject* go = w.CreateGameObject(name);
    go->SetLayer(19);
    go->transform()->SetPosition(at);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->isKinematic = kinematic;
    return go;
  }
  /// Lets the links move freely so that a test can stretch the chain by hand.
  void Loosen() {
    // Disabling keeps the Joint component and its connected body, so a test can still tell a
    // loosened chain from a broken one, whose connected body is null.
    for (GameObject* go : {link, weight}) go->GetComponent<Joint>()->SetEnabled(false);
  }
};

TEST(CrushChain, WalksTheChainUpToTheAnchorAndRegistersWithTheCar) {
  for (bool capsule : {false, true}) {
    ChainRig c(capsule);
    ASSERT_EQ(c.crush->distanceChain.size(), 3u);
    EXPECT_EQ(c.crush->distanceChain[0].get(), c.weight->transform());
    EXPECT_EQ(c.crush->distanceChain[2].get(), c.anchor->transform());
    EXPECT_EQ(c.crush->lastJoint.get(), c.link->GetComponent<Joint>());
    // The two gaps of one unit add up to 2, and 1.5 times that is 3: the field holds the breaking
    // limit, not the plain length.
    EXPECT_NEAR(c.crush->firstDistanceChain, 3, 1e-3f);
    // The capsule counts with half its height, 1.6 / 2 = 0.8, not with its radius of 0.3; the
    // sphere counts with its radius.
    EXPECT_FLOAT_EQ(c.crush->colliRadius, capsule ? 0.8f : 0.5f);
    EXPECT_EQ(c.rig.car->curshingBullet.get(), c.crush);
    c.rig.car->OnTriggerKill();
    c.rig.Run(5);  // the car's final state lets the chain go
    EXPECT_FALSE(c.crush->lastJoint);
    EXPECT_EQ(c.rig.car->curshingBullet.get(), nullptr);
  }
}

TEST(CrushChain, BreaksPastOneAndAHalfTimesItsLengthAndHidesTwoSecondsLater) {
  ChainRig c;
  c.Loosen();
  c.weight->transform()->SetPosition(Vec3(0, 1, -8.9f));  // 2.9: within the limit of 3
  c.rig.Run(1);
  EXPECT_EQ(c.link->GetComponent<Joint>()->ConnectedBody(), c.anchor->GetComponent<Rigidbody>());
  // Link and weight are now 2.2 apart, which with the 1 from anchor to link makes 3.2, past the
  // limit of 3.
  c.weight->transform()->SetPosition(Vec3(0, 1, -9.2f));
  c.rig.Run(1);
  // The two joints end differently: the link keeps its component without a connected body, while
  // the weight loses the component itself.
  EXPECT_EQ(c.link->GetComponent<Joint>()->ConnectedBody(), nullptr);
  EXPECT_EQ(c.weight->GetComponent<Joint>(), nullptr);
  for (GameObject* go : {c.link, c.weight}) {
    EXPECT_TRUE(go->transform()->Find("fx_broken")->gameObject()->activeSelf());
    EXPECT_FALSE(go->transform()->Find("chain")->gameObject()->activeSelf());
  }
  c.rig.RunSeconds(1.9f);
  EXPECT_TRUE(c.weight->activeSelf());
  c.rig.RunSeconds(0.2f);
  EXPECT_FALSE(c.weight->activeSelf());
  EXPECT_FALSE(c.link->activeSelf());
  EXPECT_FALSE(c.anchor->activeSelf());
}

// After the break the weight is handed its break speed after every frame
// until the first sequence ends, whatever slows it meanwhile.
TEST(CrushChain, TheBrokenWeightFliesOnWithItsBreakSpeed) {
  ChainRig c;
  c.Loosen();
  auto* body = c.weight->GetComponent<Rigidbody>();
  c.weight->transform()->SetPosition(Vec3(0, 1, -9.2f));
  body->SetVelocity(Vec3(1, 0, -3));
  c.rig.Run(1);
  ASSERT_EQ(c.link->GetComponent<Joint>()->ConnectedBody(), nullptr);  // broken in this frame
  for (int i = 0; i < 3; ++i) {
    // Zeroed before each frame, so the break speed seen afterwards can only have been handed back
    // during that frame.
    body->SetVelocity(Vec3(0));
    c.rig.Run(1);
    EXPECT_LT(Math::Distance(body->Velocity(), Vec3(1, 0, -3)), 1e-4f) << "frame " << i;
  }
}

TEST(CrushChain, AnUnwatchedChainDoesNotBreak) {
  ChainRig c;
  c.Loosen();
  c.crush->OnDisconnect();
  // Six units from the anchor is twice the limit, so only the earlier OnDisconnect can keep the
  // chain whole.
  c.weight->transform()->SetPosition(Vec3(0, 1, -12));
  c.rig.Run(2);
  EXPECT_NE(c.link->GetComponent<Joint>()->ConnectedBody(), nullptr);
  EXPECT_TRUE(c.weight->activeSelf());
}

TEST(CrushSweep, HitsEverythingInItsSphereEveryStepByLayer) {
  ChainRig c;
  // The three near targets stand 0.6 from the weight's position, the fourth 3 away. The layer
  // picks the form of the hit: 8 gives form 3, 13 gives form 2 and 10 gives form 1.
  GameObject* zombie = AddTarget(c.w, Vec3(0.6f, 1, -8), 8, 0.2f);
  GameObject* crash = AddTarget(c.w, Vec3(-0.6f, 1, -8), 13, 0.2f);
  GameObject* wall = AddTarget(c.w, Vec3(0, 1.6f, -8), 10, 0.2f);
  GameObject* far = AddTarget(c.w, Vec3(0, 1, -11), 8, 0.2f);
  c.crush->power = 4;
  c.rig.Run(3);
  auto& z = zombie->GetComponent<Target>()->hits;
  ASSERT_GE(z.size(), 3u);
  EXPECT_EQ(z[0].form, 3);
  EXPECT_EQ(z[0].power, 4);
  EXPECT_FLOAT_EQ(z[0].force, 0);  // at standstill only the vertical 0.15 is left
  EXPECT_EQ(z[0].vec, Vec3(0, 0.15f, 0));
  EXPECT_EQ(crash->GetComponent<Target>()->hits[0].form, 2);
  EXPECT_EQ(wall->GetComponent<Target>()->hits[0].form, 1);
  EXPECT_TRUE(far->GetComponent<Target>()->hits.empty());
  EXPECT_EQ(z.size(), wall->GetComponent<Target>()->hits.size());

  c.Loosen();
  c.weight->GetComponent<Rigidbody>()->SetVelocity(Vec3(0, 0, 4));
  z.clear();
  // Called directly instead of running a frame, so exactly one sweep follows the clear.
  c.crush->FixedUpdate();
  ASSERT_EQ(z.size(), 1u);
  // The force is the speed of 4 times the multiplier, while vec holds only the unit direction with
  // 0.15 as its vertical part.
  EXPECT_NEAR(z[0].force, 4 * CurshingBullet::HIT_FORCE_MULTIPLER, 1e-5f);
  EXPECT_NEAR(z[0].vec.z, 1, 1e-5f);
  EXPECT_FLOAT_EQ(z[0].vec.y, 0.15f);
  // Crashable scenery is pushed along the same direction with half the speed.
  auto& pushed = crash->GetComponent<Target>()->hits;
  // This list was not cleared, so the newest hit is the last one.
  EXPECT_EQ(pushed.back().form, 2);
  EXPECT_LT(Math::Distance(pushed.back().vec, Vec3(0, 0.15f, 1) * 2.f), 1e-4f);
}

TEST(WeaponsBack, SwitchesOnTheFirstChild) {
  World w;
  GameObject* back = w.CreateUnderConstruction("back");
  GameObject* a = w.CreateUnderConstruction("a", back->transform());
  GameObject* b = w.CreateUnderConstruction("b", back->transform());
  // Both children start inactive, so an active first child can only be the manager's doing.
  a->SetActive(false);
  b->SetActive(false);
  auto* m = back->AddComponent<WeaponsBackManager>();
  w.FinishConstruction(back);
  w.Frame(0.02f);
  ASSERT_EQ(m->weapons.size(), 2u);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
}

}  // namespace
