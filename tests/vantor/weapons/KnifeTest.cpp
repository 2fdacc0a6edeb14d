#include <gtest/gtest.h>

#include "WeaponsRig.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "vantor/Game/Car/Knifes/Knifes.h"
#include "vantor/Game/Car/Knifes/KnifesManager.h"
#include "vantor/Game/Car/Knifes/UnitKnife.h"

using namespace engine;
using namespace weapontest;
using namespace Vantor::Game::Car::Knifes;

namespace {

// Blade "n" of a side sits at (side x, 0.85, 0) and cuts 1.5 forward.
struct KnifeRig {
  World w;
  Rig rig{w};
  KnifesManager* manager = nullptr;
  Knifes* sides[2] = {};
  UnitKnife* blades[2][2] = {};
  GameObject* debris = nullptr;

  explicit KnifeRig(std::vector<Vec3> points = {Vec3(0)}) {
    debris = w.CreateTemplate("debris");
    GameObject* k = w.CreateUnderConstruction("knifes", rig.root->transform());
    manager = k->AddComponent<KnifesManager>();
    const char* names[] = {"left", "right"};
    for (int s = 0; s < 2; ++s) {
      GameObject* side = w.CreateUnderConstruction(names[s], k->transform());
      side->transform()->SetLocalPosition(Vec3(s == 0 ? -1.5f : 1.5f, 0.85f, 0));
      sides[s] = side->AddComponent<Knifes>();
      for (int n = 0; n < 2; ++n) {
        GameObject* blade = w.CreateUnderConstruction(std::to_string(n), side->transform());
        w.CreateUnderConstruction("sprite", blade->transform());
        auto* knife = blade->AddComponent<UnitKnife>();
        knife->pointsHit = points;
        knife->weightDirHit = Vec3(0, 0, 1.5f);
        knife->knifePower = 2;
        knife->destPref = debris;
        blades[s][n] = knife;
      }
    }
    rig.Finish();
    rig.Run(1);
  }
  std::vector<GameObject*> Debris() {
    std::vector<GameObject*> out;
    for (GameObject* go : w.AllGameObjects())
      if (go->name().find("debris") != std::string::npos) out.push_back(go);
    return out;
  }
};

GameObject* Block(World& w, const Vec3& at, int layer) {
  GameObject* go = w.CreateGameObject("block");
  go->SetLayer(layer);
  go->transform()->SetPosition(at);
  go->AddComponent<BoxCollider>()->SetSize(Vec3(0.4f, 2, 0.4f));
  go->AddComponent<Target>();
  w.System<PhysicsWorld>().SyncTransforms();
  return go;
}

TEST(KnifeSetup, SidesFindTheirNumberedBladesAndSwitchByNumber) {
  KnifeRig k;
  EXPECT_EQ(k.manager->knifeLeft.get(), k.sides[0]);
  EXPECT_EQ(k.manager->knifeRight.get(), k.sides[1]);
  EXPECT_EQ(k.sides[0]->knifes.size(), 2u);
  EXPECT_EQ(k.sides[0]->activeKnife(), -1);
  for (auto& side : k.blades)
    for (UnitKnife* b : side) {
      EXPECT_FALSE(b->sprite->activeSelf());
      EXPECT_EQ(b->car.get(), k.rig.car);
    }

  k.sides[0]->SetActiveKnife(1);
  EXPECT_EQ(k.sides[0]->activeKnife(), 1);
  EXPECT_TRUE(k.blades[0][1]->activeKnife());
  k.sides[0]->SetActiveKnife(0);
  EXPECT_EQ(k.sides[0]->activeKnife(), 0);
  EXPECT_FALSE(k.blades[0][1]->activeKnife());
  EXPECT_TRUE(k.blades[0][0]->activeKnife());
  k.sides[0]->SetActiveKnife(7);  // names no blade
  EXPECT_EQ(k.sides[0]->activeKnife(), 0);
  EXPECT_TRUE(k.blades[0][0]->activeKnife());

  k.rig.Run(2);
  EXPECT_TRUE(k.blades[0][0]->InState(&UnitKnife::StOn));
  EXPECT_TRUE(k.blades[0][0]->sprite->activeSelf());
  k.blades[0][0]->SetActiveKnife(false);
  k.rig.Run(2);
  EXPECT_TRUE(k.blades[0][0]->InState(&UnitKnife::StIdle));
  EXPECT_FALSE(k.blades[0][0]->sprite->activeSelf());
}

TEST(KnifeCut, CutsAnObjectOncePerWindowAndAgainAfterTwoSeconds) {
  KnifeRig k;
  GameObject* z = AddTarget(k.w, Vec3(-1.5f, 0.85f, 1), 8, 0.3f);
  k.sides[0]->SetActiveKnife(0);
  auto& hits = z->GetComponent<Target>()->hits;
  ASSERT_GE(k.rig.RunUntil([&] { return !hits.empty(); }, 20), 0);
  k.rig.Run(1);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].form, 3);
  EXPECT_EQ(hits[0].type, Vantor::Game::UnitBase::BulletType::knife);
  EXPECT_EQ(hits[0].power, 2);
  EXPECT_FLOAT_EQ(hits[0].force, 1.5f);
  EXPECT_NEAR(hits[0].vec.z, 1, 1e-5f);
  k.rig.RunSeconds(1.9f);  // the window lasts 2 s from the cut
  EXPECT_EQ(hits.size(), 1u);
  k.rig.RunSeconds(0.2f);
  EXPECT_EQ(hits.size(), 2u);
  EXPECT_FALSE(k.blades[0][0]->IsBroken());
}

// A crashable prop is cut like a zombie; only static scenery breaks the blade.
TEST(KnifeCut, ACrashablePropIsCutAndTheBladeStaysWhole) {
  KnifeRig k;
  GameObject* crate = Block(k.w, Vec3(-1.5f, 0.85f, 1), 13);
  k.sides[0]->SetActiveKnife(0);
  k.rig.Run(6);
  auto& hits = crate->GetComponent<Target>()->hits;
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].form, 3);
  EXPECT_EQ(hits[0].type, Vantor::Game::UnitBase::BulletType::knife);
  EXPECT_FALSE(k.blades[0][0]->IsBroken());
  EXPECT_TRUE(k.Debris().empty());
}

// StOn -> StHit -> StOn: a blade cuts at most once every three frames, even
// with a fresh object in front of it in every frame.
TEST(KnifeCut, ABladeCutsAtMostOnceEveryThreeFrames) {
  KnifeRig k;
  std::vector<GameObject*> zs;
  for (int i = 0; i < 12; ++i) zs.push_back(AddTarget(k.w, Vec3(50.f + 3.f * i, 0.85f, 1), 8, 0.3f));
  k.sides[0]->SetActiveKnife(0);
  k.rig.Run(2);  // StIdle hands over; StOn looks from the next frame on
  ASSERT_TRUE(k.blades[0][0]->InState(&UnitKnife::StOn));
  for (int i = 0; i < 12; ++i) {
    if (i > 0) zs[static_cast<size_t>(i - 1)]->transform()->SetPosition(Vec3(50.f + 3.f * (i - 1), 0.85f, 1));
    zs[static_cast<size_t>(i)]->transform()->SetPosition(Vec3(-1.5f, 0.85f, 1));
    k.w.System<PhysicsWorld>().SyncTransforms();
    k.rig.Run(1);
  }
  std::vector<int> cut;
  for (int i = 0; i < 12; ++i)
    if (!zs[static_cast<size_t>(i)]->GetComponent<Target>()->hits.empty()) cut.push_back(i);
  EXPECT_EQ(cut, (std::vector<int>{0, 3, 6, 9}));
}

// Every applied cut extends the window to 2 s after it, and the window
// remembers every object cut in it, not only the last.
TEST(KnifeCut, ASecondObjectExtendsTheWindowWithoutFreeingTheFirst) {
  KnifeRig k;
  GameObject* a = AddTarget(k.w, Vec3(-1.5f, 0.85f, 1), 8, 0.3f);
  GameObject* b = AddTarget(k.w, Vec3(50, 0.85f, 1), 8, 0.3f);
  auto put = [&](GameObject* front, GameObject* away) {
    front->transform()->SetPosition(Vec3(-1.5f, 0.85f, 1));
    away->transform()->SetPosition(Vec3(50, 0.85f, 1));
    k.w.System<PhysicsWorld>().SyncTransforms();
  };
  auto& hitsA = a->GetComponent<Target>()->hits;
  auto& hitsB = b->GetComponent<Target>()->hits;
  k.sides[0]->SetActiveKnife(0);
  ASSERT_GE(k.rig.RunUntil([&] { return !hitsA.empty(); }, 20), 0);  // A at t
  k.rig.RunSeconds(1.0f);
  put(b, a);
  ASSERT_GE(k.rig.RunUntil([&] { return !hitsB.empty(); }, 20), 0);  // B at about t + 1: window to t + 3
  k.rig.RunSeconds(1.4f);                                             // t + 2.4
  put(a, b);
  k.rig.RunSeconds(0.4f);  // t + 2.8: A is still in the window
  EXPECT_EQ(hitsA.size(), 1u);
  k.rig.RunSeconds(0.4f);  // past t + 3
  EXPECT_EQ(hitsA.size(), 2u);
  EXPECT_EQ(hitsB.size(), 1u);
}

// The blade looks at the broadphase once for all its rays before casting
// them: a thin zombie in front of any one ray is still found in the frame
// it stands there.
TEST(KnifeCut, AZombieInFrontOfAnyOneRayIsFoundInTheFrameItComes) {
  const std::vector<Vec3> points = {Vec3(-0.6f, 0, 0), Vec3(0, 0, 0), Vec3(0.6f, 0, 0)};
  for (const Vec3& p : points) {
    SCOPED_TRACE(testing::Message() << "ray from x " << p.x);
    KnifeRig k(points);
    k.sides[0]->SetActiveKnife(0);
    k.rig.Run(2);
    ASSERT_TRUE(k.blades[0][0]->InState(&UnitKnife::StOn));
    k.rig.Run(5);
    ASSERT_TRUE(k.blades[0][0]->InState(&UnitKnife::StOn));  // nothing near
    GameObject* z = AddTarget(k.w, Vec3(-1.5f, 0.85f, 1) + p, 8, 0.1f);
    k.rig.Run(1);
    EXPECT_TRUE(k.blades[0][0]->InState(&UnitKnife::StHit));
    k.rig.Run(1);
    EXPECT_EQ(z->GetComponent<Target>()->hits.size(), 1u);
  }
}

TEST(KnifeCut, TheFirstRayDecidesBetweenAZombieAndAWall) {
  for (bool wallFirst : {true, false}) {
    std::vector<Vec3> points = {Vec3(0, 0, 0), Vec3(0, 0.5f, 0)};
    KnifeRig k(wallFirst ? points : std::vector<Vec3>{points[1], points[0]});
    // Both rays reach the same distance: the wall in front of the lower ray,
    // the zombie in front of the upper one.
    GameObject* wall = Block(k.w, Vec3(-1.5f, 0.6f, 1), 10);
    wall->transform()->SetLocalScale(Vec3(1, 0.5f, 1));
    GameObject* z = Block(k.w, Vec3(-1.5f, 1.6f, 1), 8);
    z->transform()->SetLocalScale(Vec3(1, 0.5f, 1));
    k.w.System<PhysicsWorld>().SyncTransforms();
    k.sides[0]->SetActiveKnife(0);
    k.rig.Run(10);
    EXPECT_EQ(k.blades[0][0]->IsBroken(), wallFirst);
    EXPECT_EQ(z->GetComponent<Target>()->hits.size(), wallFirst ? 0u : 1u);
    EXPECT_TRUE(wall->GetComponent<Target>()->hits.empty());
  }
}

TEST(KnifeBreak, OnStaticSceneryTheBladeBreaksIntoDebrisForGood) {
  KnifeRig k;
  Block(k.w, Vec3(-1.5f, 0.85f, 1), 10);
  k.sides[0]->SetActiveKnife(0);
  k.rig.Run(5);
  UnitKnife* blade = k.blades[0][0];
  EXPECT_TRUE(blade->IsBroken());
  EXPECT_FALSE(blade->sprite->activeSelf());
  EXPECT_EQ(k.Debris().size(), 1u);
  blade->SetActiveKnife(false);
  k.rig.RunSeconds(2.1f);
  EXPECT_TRUE(blade->IsBroken());
  EXPECT_TRUE(k.Debris().empty());
}

TEST(KnifeBreak, AWreckedCarBreaksItsActiveBladesOnly) {
  KnifeRig k;
  k.sides[0]->SetActiveKnife(0);
  k.sides[1]->SetActiveKnife(1);
  k.rig.Run(3);
  k.rig.car->OnTriggerKill();
  k.rig.Run(4);
  EXPECT_TRUE(k.blades[0][0]->IsBroken());
  EXPECT_TRUE(k.blades[1][1]->IsBroken());
  EXPECT_TRUE(k.blades[0][1]->InState(&UnitKnife::StIdle));
  EXPECT_TRUE(k.blades[1][0]->InState(&UnitKnife::StIdle));
  EXPECT_EQ(k.Debris().size(), 2u);
}

TEST(KnifeRays, TurningTheBladeTurnsTheRayButNotItsStartPoints) {
  KnifeRig k({Vec3(0, 0, 0.5f)});
  UnitKnife* blade = k.blades[0][0];
  blade->transform()->SetLocalRotation(Math::AngleAxis(90, Math::Up));
  Vec3 d = blade->knifeDirection();
  EXPECT_NEAR(d.x, 1.5f, 1e-5f);
  EXPECT_NEAR(d.z, 0, 1e-5f);
  // The start offset (0, 0, 0.5) stays in world axes: a zombie 1 to the
  // right of that point is reached, one right of the unturned offset is not.
  GameObject* z = AddTarget(k.w, Vec3(-1.5f + 1.0f, 0.85f, 0.5f), 8, 0.2f);
  auto hit = blade->isHit();
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->unit.get(), z);
  z->transform()->SetPosition(Vec3(-1.5f + 1.0f, 0.85f, -0.5f));
  k.w.System<PhysicsWorld>().SyncTransforms();
  EXPECT_FALSE(blade->isHit().has_value());
}

}  // namespace
