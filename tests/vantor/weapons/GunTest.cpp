/*
 * Puts the car's guns through target choice, aiming, firing rate, heat, ammunition and the loss of
 * the car. Tests that need real shooting mark the gun kind as owned before Finish, run until the
 * gun is ready and only then place a target, so that frame counts start from a known state. The
 * others leave the gun unowned and question it directly or set its target by hand. Outcomes are
 * read from the gun's state and counters, from the hits on Target and from the values collected in
 * rig.got.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "WeaponsRig.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "vantor/Game/Car/Guns/Bullet.h"

using namespace engine;
using namespace weapontest;
using Vantor::Game::Car::Guns::Bullet;
using Vantor::Game::Preferences::PrefDatasSItems;

namespace {

Target* T(GameObject* go) { return go->GetComponent<Target>(); }

// Degrees count from +z towards +x, at height 1: 0 degrees with radius 10 gives (0, 1, 10), and
// 180 gives (0, 1, -10).
Vec3 OnCircle(float deg, float r) {
  return Vec3(std::sin(deg * Math::Deg2Rad) * r, 1, std::cos(deg * Math::Deg2Rad) * r);
}

TEST(GunTarget, TakesTheNearestColliderAndTiesGoToTheFirstFound) {
  struct Case {
    std::vector<Vec3> at;
    int expected;  // index into at, -1 for none
  };
  // The order within a case is the order of creation, which is what "first found" goes by when
  // distances are equal.
  const Case cases[] = {
      {{{0, 1, 10}, {0, 1, 5}, {0, 1, 12}}, 1},
      {{{3, 1, 0}, {-3, 1, 0}}, 0},             // same distance: the first found
      {{{0, 1, -4}, {0, 1, 4}, {4, 1, 0}}, 0},  // three at once, the first wins
      {{{0, 1, 17}, {0, 1, 30}}, -1},           // beyond range 16 (the sphere reaches 16.5)
      {{{0, 1, 16.4f}}, 0},                     // the collider's edge is within range
  };
  for (const Case& c : cases) {
    World w;
    Rig rig(w);
    Gun* gun = rig.AddGun(GunsType::turret);
    rig.Finish();
    std::vector<GameObject*> targets;
    for (const Vec3& p : c.at) targets.push_back(AddTarget(w, p));
    // No frame runs after the targets are placed, so the answer comes from this call alone and not
    // from the gun's states.
    Transform* found = gun->FindZoombieToKill();
    Transform* want = c.expected < 0 ? nullptr : targets[c.expected]->transform();
    EXPECT_EQ(found, want) << "case with " << c.at.size() << " targets, expected " << c.expected;
  }
}

TEST(GunTarget, KeepsATargetUpToRangeTimesOutRangeAndDropsItBeyond) {
  World w;
  Rig rig(w);
  Gun* gun = rig.AddGun(GunsType::turret);  // not bought: it stays in its hatch
  rig.Finish();
  rig.Run(10);
  GameObject* z = AddTarget(w, Vec3(0, 1, 10));
  // Set by hand, because the test is about keeping a target, not about finding one.
  gun->_currentEnemy = z->transform();
  z->transform()->SetPosition(Vec3(0, 1, 63.9f));  // beyond range, within 16 x 4
  rig.Run(3);
  EXPECT_EQ(gun->_currentEnemy.get(), z->transform());
  // The limit is 16 x 4 = 64, so 63.9 and 64.2 bracket it closely.
  z->transform()->SetPosition(Vec3(0, 1, 64.2f));
  rig.Run(1);
  EXPECT_EQ(gun->_currentEnemy.get(), nullptr);
}

TEST(GunAim, FiresOnlyWithinThirtyDegreesExceptTheMinigun) {
  struct Case {
    GunsType kind;
    float deg;  // of the target from the barrel's heading
    bool withTarget;
    bool can;
  };
  // The pairs at 29.5 and 30.5 bracket the limit, and -29.5 shows that the cone is open to both
  // sides. Without a target the turret may not fire, but the minigun still may.
  const Case cases[] = {
      {GunsType::turret, 0, true, true},      {GunsType::turret, 29.5f, true, true},
      {GunsType::turret, -29.5f, true, true}, {GunsType::turret, 30.5f, true, false},
      {GunsType::rocket, 180, true, false},   {GunsType::laser, 45, true, false},
      {GunsType::turret, 0, false, false},    {GunsType::minigun, 180, true, true},
      {GunsType::minigun, 0, false, true},
  };
  for (const Case& c : cases) {
    World w;
    Rig rig(w);
    Gun* gun = rig.AddGun(c.kind);
    rig.Finish();
    rig.Run(1);
    // The target is set after the frame and the question asked at once, so no aiming step can turn
    // the barrel in between.
    if (c.withTarget) gun->_currentEnemy = AddTarget(w, OnCircle(c.deg, 10))->transform();
    EXPECT_EQ(gun->iCanShot(), c.can) << static_cast<int>(c.kind) << " at " << c.deg;
  }
}

TEST(GunAim, ATurretTurnsToATargetBehindBeforeItFiresAndHoldsStillAfterAShot) {
  World w;
  Rig rig(w);
  rig.Own(GunsType::turret);
  Gun* gun = rig.AddGun(GunsType::turret);
  rig.Finish();
  // RunUntil gives the number of frames it took and a negative number when the condition never
  // came true, hence the check against 0.
  ASSERT_GE(rig.RunUntil([&] { return rig.Ready(gun); }), 0);
  GameObject* z = AddTarget(w, Vec3(0, 1, -10));
  int frames = rig.RunUntil([&] { return gun->InState(&Gun::StShot); });
  // Zero frames would mean that the gun was ready to shoot before it had turned at all.
  ASSERT_GT(frames, 0);
  // The barrel turned round first: the shot left within the cone.
  EXPECT_TRUE(gun->iCanShot());
  rig.Run(1);  // the shot
  Quat held = gun->barrel->rotation();
  EXPECT_FLOAT_EQ(gun->lockOfLook, Gun::LOOK_LOCK_TIME);
  // Moved aside so that an unlocked barrel would have a reason to turn; without the move, holding
  // still would prove nothing.
  z->transform()->SetPosition(Vec3(8, 1, -6));
  rig.Run(10);  // 0.2 s of the 0.3 s lock
  EXPECT_LT(Math::Angle(held, gun->barrel->rotation()), 1e-3f);
}

TEST(GunAim, AMinigunShootsAZombieBehindItAtOnce) {
  World w;
  Rig rig(w);
  rig.Own(GunsType::minigun);
  Gun* gun = rig.AddGun(GunsType::minigun);
  rig.Finish();
  ASSERT_GE(rig.RunUntil([&] { return rig.Ready(gun); }), 0);
  GameObject* z = AddTarget(w, Vec3(0, 1, -6));
  rig.RunSeconds(1.5f);
  EXPECT_FALSE(T(z)->hits.empty());
  for (auto& h : T(z)->hits) EXPECT_EQ(h.form, 3);
}

// The barrel heats by 0.05 a shot: the 20th shot finds it overheated.
TEST(GunHeat, TwentyShotsThenSmokeForTwoSecondsOrOneWithTheHeatSink) {
  for (bool heatsink : {false, true}) {
    World w;
    Rig rig(w);
    rig.Own(GunsType::turret);
    if (heatsink) rig.prefItems.Buy(PrefDatasSItems::Product::BarrelHeatsink);
    Gun* gun = rig.AddGun(GunsType::turret);
    // Far above the default of 20, so the gun overheats while it still has rounds; otherwise the
    // 20th shot would also empty it.
    gun->maxAmmo = 100;
    rig.Finish();
    ASSERT_GE(rig.RunUntil([&] { return rig.Ready(gun); }), 0);
    GameObject* z = AddTarget(w, Vec3(0, 1, 8));
    ASSERT_GE(rig.RunUntil([&] { return gun->IsSmoke(); }), 0);
    // 100 rounds less the 20 fired.
    EXPECT_EQ(gun->currentAmmo(), 80) << heatsink;
    Received& reset = rig.got[&rig.overheatReset];
    ASSERT_EQ(reset.floats.size(), 1u);
    // The announced value is 2 with and without the heat sink, although the smoke itself then
    // lasts only half as long.
    EXPECT_FLOAT_EQ(reset.floats[0], 2);
    int smokeFrames = rig.RunUntil([&] { return !gun->IsSmoke(); });
    float expected = heatsink ? 1.0f : 2.0f;
    // The tolerance is one frame of 0.02 s plus a little for rounding: about 100 frames of smoke
    // without the heat sink, about 50 with it.
    EXPECT_NEAR(smokeFrames * 0.02f, expected, 0.021f) << heatsink;
    EXPECT_FLOAT_EQ(gun->usedTime, 1);
    EXPECT_FLOAT_EQ(rig.got[&rig.overheatSetValue].floats.back(), 1);
    rig.RunSeconds(0.5f);  // the bullets in flight arrive
    EXPECT_EQ(T(z)->hits.size(), 20u);
  }
}

// With a target in sight a gun fires once per shotRepeat, plus the frames of
// its hand-overs (StTrackTarget -> StShot -> StTrackTarget).
TEST(GunRate, ShotsComeOncePerShotRepeat) {
  for (float repeat : {0.2f, 0.4f, 1.0f}) {
    World w;
    Rig rig(w);
    rig.Own(GunsType::turret);
    Gun* gun = rig.AddGun(GunsType::turret);
    gun->maxAmmo = 100;
    gun->shotRepeat = repeat;
    rig.Finish();
    ASSERT_GE(rig.RunUntil([&] { return rig.Ready(gun); }), 0);
    AddTarget(w, Vec3(0, 1, 8));
    std::vector<int> shotFrames;
    int last = gun->currentAmmo();
    // 250 frames are 5 s. Even at one shot a second, three gaps of at most 1.1 s need only 3.3 s,
    // which leaves time for the first shot.
    for (int f = 0; f < 250 && shotFrames.size() < 4; ++f) {
      rig.Run(1);
      // A shot is recognised by the drop in ammunition, so maxAmmo has to be large enough that the
      // count does not reach zero during the test.
      if (gun->currentAmmo() < last) shotFrames.push_back(f);
      last = gun->currentAmmo();
    }
    ASSERT_EQ(shotFrames.size(), 4u) << repeat;
    // Starts at 1 because the wait before the first shot is not a gap between shots. With a repeat
    // of 0.4, each gap must lie between 0.4 and 0.5 s.
    for (size_t i = 1; i < shotFrames.size(); ++i) {
      const float gap = (shotFrames[i] - shotFrames[i - 1]) * 0.02f;
      EXPECT_GE(gap, repeat) << repeat;
      EXPECT_LE(gap, repeat + 0.1f) << repeat;
    }
  }
}

TEST(GunAmmo, BoxesRaiseTheMaximum) {
  using P = PrefDatasSItems::Product;
  struct Case {
    std::vector<P> boxes;
    int max;
  };
  // The boxes add to the base of 20 independently: small 5, medium 10, large 15, so all three give
  // 20 + 5 + 10 + 15 = 50. Products that are not ammunition add nothing.
  const Case cases[] = {{{}, 20},
                        {{P::LargeAmmoBox}, 35},
                        {{P::MediumAmmo}, 30},
                        {{P::SmallAmmo}, 25},
                        {{P::SmallAmmo, P::MediumAmmo, P::LargeAmmoBox}, 50},
                        {{P::BarrelHeatsink, P::HandBreak}, 20}};
  for (const Case& c : cases) {
    World w;
    Rig rig(w);
    for (P p : c.boxes) rig.prefItems.Buy(p);
    Gun* gun = rig.AddGun(GunsType::turret);
    rig.Finish();
    rig.Run(1);
    EXPECT_EQ(gun->MaxAmmo(), c.max);
    EXPECT_EQ(gun->currentAmmo(), c.max);
    // The first count announced is already the raised maximum, not the base of 20.
    EXPECT_EQ(rig.got[&rig.ammoCount].ints.front(), c.max);
  }
}

TEST(GunAmmo, TheLastRoundThenFiresOnAtZeroUntilNoZombieIsLeftAndIdlesUntilRefilled) {
  World w;
  Rig rig(w);
  rig.Own(GunsType::turret);
  Gun* gun = rig.AddGun(GunsType::turret);
  gun->maxAmmo = 1;
  rig.Finish();
  ASSERT_GE(rig.RunUntil([&] { return rig.Ready(gun); }), 0);
  GameObject* z = AddTarget(w, Vec3(0, 1, 8));
  rig.RunSeconds(2);
  EXPECT_EQ(gun->currentAmmo(), 0);
  EXPECT_GE(T(z)->hits.size(), 3u);  // the last round, then on at zero
  // Shots fired at zero must not push the announced count below zero.
  for (int v : rig.got[&rig.ammoCount].ints) EXPECT_GE(v, 0);
  // This signal belongs to going idle, so it must still be missing while the gun fires on at zero.
  EXPECT_TRUE(rig.got[&rig.overheatSecondReset].floats.empty());

  z->transform()->SetPosition(Vec3(0, 1, 30));  // out of range: no new target after the next shot
  rig.RunSeconds(3);                            // and the bullets in flight have arrived
  ASSERT_TRUE(gun->InState(&Gun::StIdle));
  ASSERT_EQ(rig.got[&rig.overheatSecondReset].floats.size(), 1u);
  EXPECT_FLOAT_EQ(rig.got[&rig.overheatSecondReset].floats[0], 2);

  z->transform()->SetPosition(Vec3(0, 1, 8));  // back in range: no search without ammunition
  // Taken as a copy before the frames run, so later hits can be compared with it.
  size_t hits = T(z)->hits.size();
  rig.RunSeconds(1.5f);
  EXPECT_TRUE(gun->InState(&Gun::StIdle));
  EXPECT_EQ(T(z)->hits.size(), hits);

  // The refill brings the count back to the maximum of 1. The gun then leaves idle by itself and
  // finds the zombie, which has stood in range all along.
  gun->OnCompleteAmmo();
  EXPECT_EQ(rig.got[&rig.ammoCount].ints.back(), 1);
  rig.RunSeconds(1.5f);
  EXPECT_GT(T(z)->hits.size(), hits);
}

TEST(GunFire, NineteenAfterTheFirstPuffAndOverheatedAtTheTwentyNinthStep) {
  World w;
  Rig rig(w);
  rig.Own(GunsType::fire);
  Gun* gun = rig.AddGun(GunsType::fire);
  gun->maxAmmo = 20;
  rig.Finish();
  ASSERT_GE(rig.RunUntil([&] { return rig.Ready(gun); }), 0);
  AddTarget(w, Vec3(0, 1, 6));
  ASSERT_GE(rig.RunUntil([&] { return gun->InState(&Gun::StFire); }), 0);
  // Entering StFire costs nothing yet; the first puff falls in the next frame, which is step 1 of
  // the count below.
  EXPECT_EQ(gun->currentAmmo(), 20);
  rig.Run(1);
  EXPECT_EQ(gun->currentAmmo(), 19);
  // Steps 2 to 28 must stay free of smoke, and the single frame after the loop is step 29.
  for (int step = 2; step <= 28; ++step) {
    rig.Run(1);
    ASSERT_FALSE(gun->IsSmoke()) << step;
  }
  rig.Run(1);
  EXPECT_TRUE(gun->IsSmoke());
  EXPECT_EQ(rig.got[&rig.overheatReset].floats.size(), 1u);
}

TEST(GunFire, GoesIdleAfterOneSecondWithoutATarget) {
  World w;
  Rig rig(w);
  rig.Own(GunsType::fire);
  Gun* gun = rig.AddGun(GunsType::fire);
  gun->shotUnitTime = 0.001f;  // no overheating in this test
  rig.Finish();
  ASSERT_GE(rig.RunUntil([&] { return rig.Ready(gun); }), 0);
  GameObject* z = AddTarget(w, Vec3(0, 1, 6));
  ASSERT_GE(rig.RunUntil([&] { return gun->InState(&Gun::StFire); }), 0);
  rig.Run(5);
  // Destroyed while the gun is firing, so the frames counted next measure the wait without a
  // target: about 50 frames for 1 s, give or take 5.
  w.Destroy(z);
  int frames = rig.RunUntil([&] { return gun->InState(&Gun::StIdle); });
  EXPECT_NEAR(frames * 0.02f, 1.0f, 0.1f);
}

TEST(GunDeath, TheShownGunIsThrownOffAndAHiddenGunStaysInItsHatch) {
  World w;
  Rig rig(w);
  rig.Own(GunsType::turret);
  rig.Own(GunsType::minigun);
  // Both kinds are owned, but only the minigun, added first, comes out. The turret stays hidden
  // and serves as the comparison when the car is lost.
  Gun* minigun = rig.AddGun(GunsType::minigun);
  Gun* turret = rig.AddGun(GunsType::turret);
  rig.Finish();
  ASSERT_GE(rig.RunUntil([&] { return rig.Ready(minigun); }), 0);
  rig.Run(2);
  rig.car->OnTriggerKill();
  rig.Run(3);
  EXPECT_TRUE(minigun->InState(&Gun::StDie));
  // The gun's own object is switched off, and a separate body named "wreck" flies away in its
  // place.
  EXPECT_FALSE(minigun->gameObject()->activeSelf());
  EXPECT_TRUE(turret->InState(&Gun::StHideInside));
  EXPECT_TRUE(turret->gameObject()->activeSelf());
  auto bodies = w.FindObjectsOfType<Rigidbody>();
  Rigidbody* wreck = nullptr;
  for (Rigidbody* b : bodies)
    if (b->gameObject()->name() == "wreck") wreck = b;
  ASSERT_NE(wreck, nullptr);
  EXPECT_NEAR(wreck->AngularVelocity().y, 12, 0.1f);
  // Only the speed of the throw is checked, not its direction.
  EXPECT_NEAR(Math::Magnitude(wreck->Velocity()), 8, 0.5f);
}

}  // namespace
