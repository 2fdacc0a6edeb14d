/*
 * Loads the game's own content, the car and chain templates and the test track, and checks that it
 * fits the code that uses it. The first tests inspect templates or a fresh copy without running a
 * frame: child paths, components, references and bullet types. The others load the track and step
 * it, to see guns hit targets, rise and sink, and blades being chosen. Purchases are read from
 * preferences, so a test sets its keys before it loads the scene.
 */
#include <gtest/gtest.h>

#include "WeaponsRig.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/SceneManager.h"
#include "engine/physics/Joint.h"
#include "engine/prefs/PlayerPrefs.h"
#include "support/TempFile.h"
#include "vantor/Game/Car/CrushBullet/CurshingBullet.h"
#include "vantor/Game/Car/Guns/Bullet.h"
#include "vantor/Game/Car/Knifes/Knifes.h"
#include "vantor/Game/Car/Knifes/KnifesManager.h"
#include "vantor/Game/Car/Knifes/UnitKnife.h"

using namespace engine;
using namespace weapontest;
using Vantor::Game::Car::CrushBullet::CurshingBullet;
using Vantor::Game::Car::Guns::Bullet;
using Vantor::Game::Car::Knifes::KnifesManager;
using Vantor::Game::Car::Knifes::UnitKnife;

namespace {

class WeaponsContent : public ::testing::Test {
 protected:
  WeaponsContent() {
    PlayerPrefs::UseMemory();
    // Starts with nothing bought; a test then sets only the guns it needs.
    PlayerPrefs::DeleteAll();
    // Template and scene names are looked up under this root, so it is set before a load.
    w.System<AssetDatabase>().SetRoot(testsupport::SourceDir() + "/content");
    w.System<SceneManager>();
  }
  // Declared before the world, so the capture is already active while the world is built and still
  // there when it is torn down.
  LogCapture log;
  World w;
};

TEST_F(WeaponsContent, TheCarCarriesFiveGunsAndTwoBladesASide) {
  GameObject* car = w.System<AssetDatabase>().LoadTemplate("PlayerCar");
  ASSERT_NE(car, nullptr);
  Transform* guns = car->transform()->Find("Guns");
  ASSERT_NE(guns, nullptr);
  ASSERT_NE(guns->gameObject()->GetComponent<GunManager>(), nullptr);
  // Each name is both a child of "Guns" and the ending of a template name, and the type beside it
  // must match that gun's component.
  const std::pair<const char*, GunsType> kinds[] = {{"turret", GunsType::turret},
                                                    {"minigun", GunsType::minigun},
                                                    {"rocket", GunsType::rocket},
                                                    {"fire", GunsType::fire},
                                                    {"laser", GunsType::laser}};
  const std::pair<GunsType, Bullet::Type> bulletTypes[] = {{GunsType::turret, Bullet::Type::normal},
                                                           {GunsType::minigun, Bullet::Type::normal},
                                                           {GunsType::rocket, Bullet::Type::explo},
                                                           {GunsType::fire, Bullet::Type::fire},
                                                           {GunsType::laser, Bullet::Type::laser}};
  for (auto [name, kind] : kinds) {
    Transform* t = guns->Find(name);
    ASSERT_NE(t, nullptr) << name;
    Gun* gun = t->gameObject()->GetComponent<Gun>();
    ASSERT_NE(gun, nullptr) << name;
    EXPECT_EQ(gun->GunType(), kind);
    // The reference must lead to the manager on this car's own "Guns" object.
    EXPECT_EQ(gun->_manager.get(), guns->gameObject()->GetComponent<GunManager>()) << name;
    ASSERT_TRUE(gun->bullet) << name;
    // Finds the one entry for this gun's type and compares its bullet: turret and minigun share
    // the normal type, the other three have one each.
    for (auto [k, type] : bulletTypes) {
      if (k == kind) {
        EXPECT_EQ(gun->bullet->type, type) << name;
      }
    }
    EXPECT_TRUE(gun->_anim && gun->_destroyGunModel && gun->prefItems && gun->_msgAmmoCount) << name;
    // Exact paths below the gun; renaming one of these objects in the content makes Find return
    // null here.
    for (const char* child : {"Barrel/ShotPoint", "Barrel/Barrel_Idle", "Barrel/Barrel_Shot", "Barrel/Smoke"})
      EXPECT_NE(t->Find(child), nullptr) << name << " " << child;
    // Besides its place on the car, each gun needs a template of its own, such as "Gun_turret".
    EXPECT_NE(w.System<AssetDatabase>().LoadTemplate(std::string("Gun_") + name), nullptr) << name;
  }
  Transform* knifes = car->transform()->Find("knifes");
  ASSERT_NE(knifes, nullptr);
  EXPECT_NE(knifes->gameObject()->GetComponent<KnifesManager>(), nullptr);
  for (const char* p : {"left/0/sprite", "left/1/sprite", "right/0/sprite", "right/1/sprite"})
    EXPECT_NE(knifes->Find(p), nullptr) << p;
  // Also catches errors logged while loading that left the pointers above intact.
  EXPECT_TRUE(log.Texts(LogLevel::Error).empty()) << ::testing::PrintToString(log.Texts(LogLevel::Error));
}

TEST_F(WeaponsContent, TheCrushingChainWalksToItsAnchor) {
  GameObject* tpl = w.System<AssetDatabase>().LoadTemplate("CrushingChain");
  ASSERT_NE(tpl, nullptr);
  // Checked on a copy placed in the world, straight after Instantiate: the four chain distances
  // and the length of 4.5 must be there before a frame has run.
  GameObject* chain = w.Instantiate(*tpl, Vec3(0, 1, 0), Math::Identity);
  auto* weight = chain->transform()->Find("weight")->gameObject()->GetComponent<CurshingBullet>();
  ASSERT_NE(weight, nullptr);
  EXPECT_EQ(weight->distanceChain.size(), 4u);
  EXPECT_NEAR(weight->firstDistanceChain, 4.5f, 1e-3f);
  EXPECT_FLOAT_EQ(weight->colliRadius, 0.5f);
  EXPECT_TRUE(log.Texts(LogLevel::Error).empty()) << ::testing::PrintToString(log.Texts(LogLevel::Error));
}

// On the test track the shown gun picks off zombie stand-ins beside the road
// ahead while the car drives past (each dies at its first hit).
TEST_F(WeaponsContent, EachGunPicksOffZombiesAheadOnTheTestTrack) {
  const char* keys[] = {"_isBuyTurret", "_isBuyMinigun", "_isBuyRocket", "_isBuyFire"};
  for (const char* key : keys) {
    // A new world for each gun, so that zombies, car position and earlier shots do not carry over.
    // Preferences are shared between worlds, which is why they are cleared here too and the one
    // key is set before the scene loads.
    World track;
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt(key, 1);
    track.System<AssetDatabase>().SetRoot(testsupport::SourceDir() + "/content");
    track.System<SceneManager>();
    ASSERT_TRUE(track.LoadSceneNow("test_track"));
    std::vector<Ref<GameObject>> zombies;
    bool fire = std::string(key) == "_isBuyFire";
    for (float z : {20.f, 35.f, 50.f, 65.f}) {
      // For the fire gun the targets stand 3.5 beside the centre line, for the others 5.
      zombies.push_back(AddTarget(track, Vec3(fire ? 3.5f : 5, 0.85f, z)));
      zombies.back()->GetComponent<Target>()->dieOnHit = true;
    }
    // Ten seconds of driving, past targets 15 units apart.
    for (int i = 0; i < 500; ++i) track.Frame(0.02f);
    int hit = 0;
    // A Ref to a destroyed zombie is false, so !z adds 1 for each one hit. Three of the four are
    // enough to pass.
    for (auto& z : zombies) hit += !z;  // destroyed by its hit
    EXPECT_GE(hit, 3) << key;
  }
}

// Hidden guns sit down in the car, the shown one stands on the roof; a
// change sinks the one and raises the next. Only the models move: the
// barrel and its muzzle stay where the gun aims and fires from.
TEST_F(WeaponsContent, OnlyTheShownGunStandsOutOfItsHatch) {
  // Two guns are owned, so that a change has another one to go to.
  PlayerPrefs::SetInt("_isBuyTurret", 1);
  PlayerPrefs::SetInt("_isBuyMinigun", 1);
  ASSERT_TRUE(w.LoadSceneNow("test_track"));
  Transform* guns = w.FindWithTag("Player")->transform()->Find("Guns");
  auto* manager = guns->gameObject()->GetComponent<GunManager>();
  // Every gun starts standing and first goes down: wait for the one up and the rest down.
  auto shownIs = [&](const char* name) {
    // Looks first and steps afterwards, for up to 150 frames or 3 s, and returns as soon as every
    // gun is in its resting state. One still moving keeps settled false, which stops expectOnly
    // from measuring halfway through.
    for (int i = 0; i < 150; ++i, w.Frame(0.02f)) {
      bool settled = true;
      for (Transform* gun : guns->children()) {
        auto* g = gun->gameObject()->GetComponent<Gun>();
        bool up = gun->gameObject()->name() == name;
        settled &= g->_anim->GetCurrentStateName() == (up ? "Switch_gun_show_idle" : "Switch_gun_hide_idle");
      }
      if (settled) return true;
    }
    return false;
  };
  auto expectOnly = [&](const char* up) {
    for (Transform* gun : guns->children()) {
      const std::string& name = gun->gameObject()->name();
      // The three models of a hidden gun rest 0.9 lower, those of the shown one at 0. The barrel's
      // 0.3 and the shot point's 0.9 are the same for both.
      float want = name == up ? 0.0f : -0.9f;
      for (const char* model : {"Base", "Barrel/Barrel_Idle", "Barrel/Barrel_Shot"})
        EXPECT_NEAR(gun->Find(model)->localPosition().y, want, 1e-4f) << name << " " << model;
      EXPECT_FLOAT_EQ(gun->Find("Barrel")->localPosition().y, 0.3f) << name;
      EXPECT_FLOAT_EQ(gun->Find("Barrel/ShotPoint")->localPosition().z, 0.9f) << name;
    }
  };
  ASSERT_TRUE(shownIs("minigun"));  // the first owned in the switching order
  expectOnly("minigun");
  // Minigun and turret are the only ones owned, so the change has to bring up the turret.
  manager->OnChange();
  ASSERT_TRUE(shownIs("turret"));
  expectOnly("turret");
}

TEST_F(WeaponsContent, ATreePicksTheFirstBladeOfEachSide) {
  ASSERT_TRUE(w.LoadSceneNow("test_track"));
  // 0.2 s for the sides to pick their blades and for the picked one to reach its on state.
  for (int i = 0; i < 10; ++i) w.Frame(0.02f);
  GameObject* car = w.FindWithTag("Player");
  for (const char* side : {"knifes/left", "knifes/right"}) {
    auto* k = car->transform()->Find(side)->gameObject()->GetComponent<Vantor::Game::Car::Knifes::Knifes>();
    EXPECT_EQ(k->activeKnife(), 0) << side;
  }
  auto* blade = car->transform()->Find("knifes/left/0")->gameObject()->GetComponent<UnitKnife>();
  // States are identified by their member function, so this asks whether the blade is currently
  // running StOn.
  EXPECT_TRUE(blade->InState(&UnitKnife::StOn));
  EXPECT_TRUE(blade->sprite->activeSelf());
  // Counts only errors that mention these words; other messages from the scene do not decide this
  // test.
  EXPECT_EQ(log.Count(LogLevel::Error, "Behaviors"), 0u);
  EXPECT_EQ(log.Count(LogLevel::Error, "Knife"), 0u);
}

}  // namespace
