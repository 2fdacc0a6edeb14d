/*
 * Steps a simulated car with guns frame by frame and checks which gun the manager picks, when a
 * change is accepted or refused, and what the car's end does to the guns. Every test, or every
 * case of a looping test, builds its own World and Rig, calls Own and AddGun, and only then
 * Finish, because the manager has to find purchases and guns in place when it wakes. RunUntil
 * returns -1 on a timeout, so ASSERT_GE(..., 0) means the awaited condition came true.
 */
#include <gtest/gtest.h>

#include "WeaponsRig.h"
#include "engine/anim/Animator.h"
#include "engine/input/InputSystem.h"

using namespace engine;
using namespace weapontest;

namespace {

// The manager can already be in StShowCurrentGun while the gun is still rising from its hatch, so
// its state alone is not enough; Ready adds that the rise is over.
bool Showing(Rig& rig, Gun* g) {
  return rig.manager->InState(&GunManager::StShowCurrentGun) && rig.manager->CurrentGun() == g &&
         rig.Ready(g);
}

// Kinds are bought as turret, fire, rocket and added as turret, minigun, fire, yet fire must come
// before turret: neither order of calls decides the list.
TEST(GunManagerSetup, OwnedGunsInTheRecordsOrderSkippingMissingAndUnboughtKinds) {
  World w;
  Rig rig(w);
  rig.Own(GunsType::turret);
  rig.Own(GunsType::fire);
  rig.Own(GunsType::rocket);  // bought, but no rocket under the manager
  Gun* turret = rig.AddGun(GunsType::turret);
  Gun* minigun = rig.AddGun(GunsType::minigun);  // present, not bought
  Gun* fire = rig.AddGun(GunsType::fire);
  rig.Finish();
  // The map holds the guns that are present, bought or not: turret, minigun and fire. Only the
  // bought list leaves the minigun out.
  EXPECT_EQ(rig.manager->guns.size(), 3u);
  EXPECT_EQ(rig.manager->guns[GunsType::minigun].get(), minigun);
  ASSERT_EQ(rig.manager->_boughtGuns.size(), 2u);
  EXPECT_EQ(rig.manager->_boughtGuns[0].get(), fire);
  EXPECT_EQ(rig.manager->_boughtGuns[1].get(), turret);
  EXPECT_EQ(rig.manager->CurrentGun(), fire);
  rig.Run(1);
  EXPECT_TRUE(rig.car->IsGunActive());
}

TEST(GunManagerSetup, WithoutAnOwnedGunItStaysInStNoGuns) {
  World w;
  Rig rig(w);
  Gun* turret = rig.AddGun(GunsType::turret);
  rig.Finish();
  rig.Run(60);
  EXPECT_TRUE(rig.manager->InState(&GunManager::StNoGuns));
  EXPECT_EQ(rig.manager->CurrentGun(), nullptr);
  EXPECT_TRUE(turret->InState(&Gun::StHideInside));
  EXPECT_FALSE(rig.car->IsGunActive());
}

// Both guns get a hatch animator here, so each change has to play through hiding and showing. With
// two guns the second change wraps round to the first gun.
TEST(GunManagerChange, CyclesThroughTheOwnedGunsThroughTheirHatches) {
  World w;
  Rig rig(w);
  rig.Own(GunsType::turret);
  rig.Own(GunsType::fire);
  Gun* turret = rig.AddGun(GunsType::turret, true);
  Gun* fire = rig.AddGun(GunsType::fire, true);
  rig.Finish();
  ASSERT_GE(rig.RunUntil([&] { return Showing(rig, fire); }), 0);
  EXPECT_TRUE(turret->IsHide());
  EXPECT_EQ(fire->_anim->GetCurrentStateName(), "Switch_gun_show_idle");
  EXPECT_TRUE(fire->_anim->GetBool("show"));
  EXPECT_EQ(turret->_anim->GetCurrentStateName(), "Switch_gun_hide_idle");

  rig.manager->OnChange();
  ASSERT_GE(rig.RunUntil([&] { return Showing(rig, turret); }), 0);
  EXPECT_TRUE(fire->IsHide());
  EXPECT_FALSE(fire->_anim->GetBool("show"));
  rig.manager->OnChange();
  ASSERT_GE(rig.RunUntil([&] { return Showing(rig, fire); }), 0);

  // One name is sent per gun shown: the first display plus two changes.
  EXPECT_EQ(rig.got[&rig.gunName].names, (std::vector<std::string>{"fire", "turret", "fire"}));
  // A single false, even between two guns, would fail here: changing guns must not hide the
  // overheat display.
  for (bool b : rig.got[&rig.overheatShowHide].bools) EXPECT_TRUE(b);
  EXPECT_GE(rig.got[&rig.ammoShowHide].bools.size(), 3u);
  EXPECT_EQ(rig.got[&rig.lockSwitch].bare, 0);
}

TEST(GunManagerChange, RightAltAsksForAChange) {
  World w;
  Rig rig(w);
  rig.Own(GunsType::turret);
  rig.Own(GunsType::minigun);
  Gun* minigun = rig.AddGun(GunsType::minigun);
  rig.AddGun(GunsType::turret);
  rig.Finish();
  ASSERT_GE(rig.RunUntil([&] { return Showing(rig, minigun); }), 0);
  // The key is down for exactly one frame; the two frames after its release let the manager act on
  // the request.
  w.System<InputSystem>().PressKey(KeyCode::RightAlt);
  rig.Run(1);
  w.System<InputSystem>().ReleaseKey(KeyCode::RightAlt);
  rig.Run(2);
  EXPECT_TRUE(rig.manager->InState(&GunManager::StWaitForHide));
}

TEST(GunManagerChange, RefusesWhenPausedDeadSingleOrCooling) {
  enum class Why { paused, single, cooling, dead };
  for (Why why : {Why::paused, Why::single, Why::cooling, Why::dead}) {
    World w;
    Rig rig(w);
    rig.Own(GunsType::turret);
    // In the single case the minigun is still under the manager but not bought, so there is
    // nothing to change to.
    if (why != Why::single) rig.Own(GunsType::minigun);
    Gun* first = rig.AddGun(GunsType::turret);
    rig.AddGun(GunsType::minigun);
    rig.Finish();
    // Taken from the manager, not from AddGun, since the record's order decides which gun comes
    // first.
    Gun* shown = rig.manager->CurrentGun();
    ASSERT_NE(first, nullptr);
    ASSERT_GE(rig.RunUntil([&] { return Showing(rig, shown); }), 0);
    if (why == Why::cooling) {
      shown->shotUnitTime = 0.5f;  // overheated at the third shot
      // Straight ahead at the height of the guns, so the shown gun has something to fire at until
      // it smokes.
      AddTarget(w, Vec3(0, 1, 6));
      ASSERT_GE(rig.RunUntil([&] { return shown->IsSmoke(); }), 0);
    }
    if (why == Why::dead) {
      rig.car->OnTriggerKill();
      rig.Run(2);
      ASSERT_TRUE(rig.car->IsDie());
    }
    if (why == Why::paused) w.time().timeScale = 0;
    rig.manager->OnChange();
    EXPECT_FALSE(rig.manager->_stMsgChangeGun) << static_cast<int>(why);
    // Cooling is the one refusal announced to the player's display; the other three must stay
    // silent.
    EXPECT_EQ(rig.got[&rig.lockSwitch].bare, why == Why::cooling ? 1 : 0) << static_cast<int>(why);
    // Time runs again before the last check, so a request kept by mistake during the pause would
    // get its chance to change the gun.
    w.time().timeScale = 1;
    rig.Run(5);
    EXPECT_EQ(rig.manager->CurrentGun(), shown) << static_cast<int>(why);
  }
}

// Two requests arrive at different moments of the same change. The first comes before
// StShowCurrentGun and is lost on entering it; the second comes after, with the hatch still
// moving, and must start a new change.
TEST(GunManagerChange, ARequestWhileTheGunWaitsInItsHatchIsDroppedOneWhileItRisesIsTakenUp) {
  World w;
  Rig rig(w);
  rig.Own(GunsType::turret);
  rig.Own(GunsType::minigun);
  Gun* minigun = rig.AddGun(GunsType::minigun, true);
  Gun* turret = rig.AddGun(GunsType::turret, true);
  rig.Finish();
  ASSERT_GE(rig.RunUntil([&] { return Showing(rig, minigun); }), 0);
  rig.manager->OnChange();
  ASSERT_GE(rig.RunUntil([&] { return rig.manager->InState(&GunManager::StWaitForShow); }), 0);
  ASSERT_TRUE(turret->IsHide());
  rig.manager->OnChange();  // dropped on entering StShowCurrentGun
  ASSERT_GE(rig.RunUntil([&] { return rig.manager->InState(&GunManager::StShowCurrentGun); }), 0);
  // One frame lets the turret leave its hidden state and start to rise.
  rig.Run(1);
  EXPECT_FALSE(rig.manager->_stMsgChangeGun);
  ASSERT_TRUE(turret->InState(&Gun::StShowWaitForAnim));  // still rising
  rig.manager->OnChange();
  rig.Run(2);
  EXPECT_TRUE(rig.manager->InState(&GunManager::StWaitForHide));
  // The accepted request leads from the turret back to the minigun.
  ASSERT_GE(rig.RunUntil([&] { return Showing(rig, minigun); }), 0);
}

TEST(GunManagerDeath, HideAllReachesEveryGunAndStackOnlyTheCurrentOne) {
  World w;
  Rig rig(w);
  rig.Own(GunsType::turret);
  Gun* turret = rig.AddGun(GunsType::turret);
  Gun* minigun = rig.AddGun(GunsType::minigun);  // not owned
  rig.Finish();
  rig.Run(2);
  // No frame runs between these calls and the checks, so the flags show what the calls themselves
  // set, before a gun can act on them.
  rig.manager->HideAllGun();
  EXPECT_TRUE(turret->_stMsgHide);
  EXPECT_TRUE(minigun->_stMsgHide);
  rig.manager->StackGun();
  EXPECT_TRUE(turret->isStack);
  EXPECT_FALSE(minigun->isStack);
}

TEST(GunManagerDeath, AStuckCarStacksItsShownGunAndAWreckedCarHidesThemAll) {
  for (bool stuck : {true, false}) {
    World w;
    Rig rig(w);
    rig.Own(GunsType::turret);
    rig.Own(GunsType::minigun);
    Gun* minigun = rig.AddGun(GunsType::minigun);
    Gun* turret = rig.AddGun(GunsType::turret);
    rig.Finish();
    ASSERT_GE(rig.RunUntil([&] { return Showing(rig, minigun); }), 0);
    // Run normally clears the car's stuck time before each frame; without that it adds up until
    // the car ends by itself.
    if (stuck)
      rig.keepAlive = false;  // below 3 units per second for more than 3 s
    else
      rig.car->OnTriggerKill();
    // 400 frames are 8 s, well beyond the 3 s a stuck car needs.
    ASSERT_GE(rig.RunUntil([&] { return rig.car->IsDie(); }, 400), 0);
    rig.Run(1);  // the car's ending state turns it off
    // The two endings take different routes: a stuck car marks only its shown gun, while a wrecked
    // one sends the hide message to the turret in its hatch too.
    EXPECT_EQ(minigun->isStack, stuck);
    EXPECT_FALSE(turret->isStack);
    EXPECT_EQ(turret->_stMsgHide, !stuck);
    rig.Run(2);
    // Both routes end alike: the shown gun dies and the hidden one stays inside.
    EXPECT_TRUE(minigun->InState(&Gun::StDie)) << stuck;
    EXPECT_TRUE(turret->InState(&Gun::StHideInside)) << stuck;
    rig.manager->OnChange();
    EXPECT_FALSE(rig.manager->_stMsgChangeGun);
  }
}

}  // namespace
