/*
 * Checks that the shipped content fits the code that uses it: templates carry the children, clips
 * and components that are looked up by name, and the desert level plays as intended. Some tests
 * only inspect templates, others load the scene into the fixture's World and step it with Frame,
 * 0.02 s at a time, before looking. Preference records loaded from the asset database are the same
 * ones the scene works with, so a test can buy a gun or raise an achievement event on a record and
 * watch the level respond.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/SceneManager.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "support/TempFile.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/Car/DeployZombie/DeplayZombie.h"
#include "vantor/Game/Car/Guns/Gun.h"
#include "vantor/Game/Car/Guns/GunManager.h"
#include "vantor/Game/Enemy/Zombie/Big/LaserManager.h"
#include "vantor/Game/Enemy/Zombie/Big/ZombieBigEnemy.h"
#include "vantor/Game/Enemy/Zombie/ZombieSmall.h"
#include "vantor/Game/Preferences/PrefDatasSGuns.h"
#include "vantor/Game/Preferences/PrefDatasSocialCenter.h"

using namespace engine;
using Vantor::Game::Car::Guns::Gun;
using Vantor::Game::Car::Guns::GunManager;
using Vantor::Game::Enemy::Zombie::ZombieSmall;
using Vantor::Game::Enemy::Zombie::Big::LaserManager;
using Vantor::Game::Enemy::Zombie::Big::ZombieBigEnemy;

namespace {
struct DesertContent : ::testing::Test {
  void SetUp() override {
    // Purchases and achievements go to memory and start out empty, so neither a player's file nor
    // an earlier test can change what a level shows.
    PlayerPrefs::UseMemory();
    PlayerPrefs::DeleteAll();
    // The root has to be set before the first template, asset or scene is asked for.
    w.System<AssetDatabase>().SetRoot(testsupport::SourceDir() + "/content");
    w.System<SceneManager>();
  }
  GameObject* Template(const std::string& name) { return w.System<AssetDatabase>().LoadTemplate(name); }
  // Declared before the world, so it is destroyed after it and still captures what the world logs
  // while shutting down.
  LogCapture quiet;
  World w;
};
}  // namespace

// The zombie templates carry what their code looks up by name.
TEST_F(DesertContent, ZombieTemplatesHaveTheirNamedChildrenAndClips) {
  GameObject* small = Template("ZombieSmall");
  ASSERT_NE(small, nullptr);
  auto* zs = small->GetComponent<ZombieSmall>();
  ASSERT_NE(zs, nullptr);
  Transform* sprite = small->transform()->Find("sprite");
  ASSERT_NE(sprite, nullptr);
  auto* anim = sprite->gameObject()->GetComponent<Animation>();
  ASSERT_NE(anim, nullptr);
  bool idle = false, walk = false;
  for (AnimationState& s : *anim) {
    // Matches part of the name, so "zombie_idle" counts; one clip of each kind is enough.
    idle |= s.name().find("idle") != std::string::npos;
    walk |= s.name().find("walk") != std::string::npos;
  }
  EXPECT_TRUE(idle && walk);
  // Has to stop the test when missing, because the next line goes through the doll.
  ASSERT_TRUE(zs->dieDoll);
  Transform* pelvis = zs->dieDoll->transform()->Find("Bip01 Pelvis");
  ASSERT_NE(pelvis, nullptr);
  EXPECT_NE(pelvis->gameObject()->GetComponent<Rigidbody>(), nullptr);
  EXPECT_TRUE(zs->exploDoll && zs->cutDoll && zs->fireDoll && zs->_msgHitCount && zs->throwedCoin.coin);
  EXPECT_NE(zs->throwedCoin.coin->GetComponent<Rigidbody>(), nullptr);

  GameObject* big = Template("ZombieBig");
  ASSERT_NE(big, nullptr);
  auto* zb = big->GetComponent<ZombieBigEnemy>();
  ASSERT_NE(zb, nullptr);
  EXPECT_EQ(zb->_msgHitCount.get(), zs->_msgHitCount.get());  // one hit counter for both kinds
  Transform* body = big->transform()->Find("sprite/robot1");
  ASSERT_NE(body, nullptr);
  EXPECT_NE(body->gameObject()->GetComponent<SkinnedMeshRenderer>(), nullptr);
  Transform* head = big->transform()->Find("sprite/Bone_hips/Bone_torso/Bone_head");
  ASSERT_NE(head, nullptr);
  EXPECT_NE(head->gameObject()->GetComponent<LaserManager>(), nullptr);
  // The lasers loop their sound on the head's source: without a clip they
  // fire in silence.
  auto* laserSound = head->gameObject()->GetComponent<AudioSource>();
  ASSERT_NE(laserSound, nullptr);
  EXPECT_NE(laserSound->clip(), nullptr);
  for (const char* side : {"laserL/point", "laserR/point"}) {
    Transform* p = head->Find(side);
    ASSERT_NE(p, nullptr) << side;
    EXPECT_NE(p->gameObject()->GetComponent<LineRenderer>(), nullptr) << side;
  }
  auto* robotAnim = big->transform()->Find("sprite")->gameObject()->GetComponent<Animation>();
  ASSERT_NE(robotAnim, nullptr);
  // The names come from the class's own constants, so renaming a clip on one side only, in code or
  // in content, fails here.
  for (const char* clip :
       {ZombieBigEnemy::ANIMATION_ROBOT_IDLE, ZombieBigEnemy::ANIMATION_ROBOT_WALK,
        ZombieBigEnemy::ANIMATION_ROBOT_ATTACK_IN, ZombieBigEnemy::ANIMATION_ROBOT_ATTACK_ON,
        ZombieBigEnemy::ANIMATION_ROBOT_ATTACK_OUT, ZombieBigEnemy::ANIMATION_ROBOT_TURN})
    EXPECT_NE((*robotAnim)[clip], nullptr) << clip;
}

// Clips swing models only: every curve of the zombies' and the guns' clips
// names a child whose tree holds nothing but models (no collider, laser or
// muzzle), so posing them cannot change the game. A walk swings the legs
// against each other.
TEST_F(DesertContent, ClipsMoveOnlyModelsAndAWalkSwingsTheLegs) {
  // Gives the type name of the first component that is not a model part, or an empty string if
  // there is none. Types are compared by exact name, so a new kind of renderer has to be added to
  // the list.
  auto modelsOnly = [](Transform* t) {
    std::vector<Component*> parts;
    t->gameObject()->GetComponentsInChildren<Component>(parts, true);
    for (Component* c : parts) {
      const std::string& type = c->type().name;
      if (type != "Transform" && type != "MeshFilter" && type != "MeshRenderer" && type != "SkinnedMeshRenderer")
        return type;
    }
    return std::string();
  };
  int curves = 0;
  // An ASSERT in this lambda leaves only the lambda, not the test: a missing clip or child ends
  // the check of that clip, and the loops go on to the next.
  auto check = [&](Transform* root, const AnimationClip* clip, const std::string& who) {
    ASSERT_NE(clip, nullptr) << who;
    for (const TransformCurve& c : clip->curves()) {
      Transform* target = root->Find(c.path);
      ASSERT_NE(target, nullptr) << who << " " << clip->name() << " " << c.path;
      EXPECT_EQ(modelsOnly(target), "") << who << " " << clip->name() << " moves " << c.path;
      ++curves;
    }
  };
  for (const char* name : {"ZombieSmall", "ZombieBig"}) {
    Transform* sprite = Template(name)->transform()->Find("sprite");
    for (AnimationState& s : *sprite->gameObject()->GetComponent<Animation>()) check(sprite, s.clip(), name);
  }
  for (const char* name : {"Gun_turret", "Gun_minigun", "Gun_rocket", "Gun_fire", "Gun_laser"}) {
    GameObject* gun = Template(name);
    for (const AnimatorState& s : gun->GetComponent<Animator>()->states()) check(gun->transform(), s.motion.get(), name);
  }
  // Guards against passing with nothing checked, as would happen if the clips were empty.
  EXPECT_GT(curves, 40);

  GameObject* zombie = w.Instantiate(*Template("ZombieSmall"), Vec3(0), Math::Identity);
  Transform* sprite = zombie->transform()->Find("sprite");
  auto* anim = sprite->gameObject()->GetComponent<Animation>();
  // Walking has to start after this, or the state routines could put idle back over it.
  for (int i = 0; i < 5; ++i) w.Frame(0.02f);  // its state routines settle in idle
  anim->Play("zombie_walk");
  float widest = 0;
  for (int i = 0; i < 50; ++i) {
    w.Frame(0.02f);
    // Turns an angle given as 0 to 360 into one around zero, so 350 becomes -10. Only then can a
    // leg swinging back be compared with one swinging forward.
    float l = Math::DeltaAngle(0, sprite->Find("legL")->localEulerAngles().x);
    float r = Math::DeltaAngle(0, sprite->Find("legR")->localEulerAngles().x);
    EXPECT_NEAR(l, -r, 0.01f);
    // The legs mirror each other, so more than 40 degrees between them means each swings beyond
    // 20: 21 and -21 give 42.
    widest = std::max(widest, std::fabs(l - r));
  }
  EXPECT_GT(widest, 40) << "the legs swing well apart";
  EXPECT_EQ(sprite->Find("legL")->localPosition(), Vec3(-0.13f, 0.84f, 0)) << "hips stay where they are";
}

// The level: the car, a deployer riding with it and fixed ones, all of them
// spawning zombies once the placers are done.
TEST_F(DesertContent, LevelSpawnsZombiesAroundTheCarAndInFixedSpots) {
  ASSERT_TRUE(w.System<SceneManager>().LoadSceneNow("desert"));
  GameObject* car = w.FindWithTag("Player");
  ASSERT_NE(car, nullptr);
  ASSERT_NE(car->GetComponent<Vantor::Game::Car::Car>(), nullptr);
  auto deployers = w.FindObjectsOfType<Vantor::Game::Car::DeployZombie::DeplayZombie>();
  ASSERT_GE(deployers.size(), 2u);
  // Exactly one deployer may hang directly under the car; as there are at least two, one or more
  // stand elsewhere in the level.
  int riding = 0;
  for (auto* d : deployers)
    if (d->transform()->parent() == car->transform()) ++riding;
  EXPECT_EQ(riding, 1);
  for (int i = 0; i < 250; ++i) w.Frame(0.02f);  // 5 s: the first wave is out
  for (auto* d : deployers) EXPECT_GT(d->liveCount(), 0u) << d->gameObject()->name();
}

// The gun name plate follows the shown gun, and a tap on it reaches the gun
// manager through the change event and its listener.
TEST_F(DesertContent, TheGunNameShowsTheShownGunAndATapAsksTheManagerForTheNext) {
  using Vantor::Game::Preferences::GunsType;
  auto* bought =
      w.System<AssetDatabase>().LoadAsset<Vantor::Game::Preferences::PrefDatasSGuns>("prefs/shop_guns");
  ASSERT_NE(bought, nullptr);
  // Bought before the scene loads, so the gun manager finds two guns when it starts and has a next
  // one to change to.
  bought->Buy(GunsType::turret);
  bought->Buy(GunsType::minigun);
  ASSERT_TRUE(w.System<SceneManager>().LoadSceneNow("desert"));
  GameObject* plateHolder = w.Find("HUD")->transform()->Find("Gun Name")->gameObject();
  auto* manager =
      w.FindWithTag("Player")->transform()->Find("Guns")->gameObject()->GetComponent<GunManager>();
  ASSERT_NE(manager, nullptr);
  // Waits up to 4 s for the manager to settle on a gun and stops as soon as it has; the assertion
  // after it tells a timeout from success.
  for (int i = 0; i < 200 && !manager->InState(&GunManager::StShowCurrentGun); ++i) w.Frame(0.02f);
  ASSERT_TRUE(manager->InState(&GunManager::StShowCurrentGun));
  Gun* shown = manager->CurrentGun();
  ASSERT_NE(shown, nullptr);
  int active = 0;
  for (Transform* plate : plateHolder->transform()->children()) {
    // Plates and guns are paired by name alone, so each plate needs a child of the same name under
    // the manager.
    EXPECT_NE(manager->transform()->Find(plate->gameObject()->name()), nullptr)
        << plate->gameObject()->name();
    if (plate->gameObject()->activeSelf()) {
      ++active;
      EXPECT_EQ(plate->gameObject()->name(), shown->gameObject()->name());
    }
  }
  EXPECT_EQ(active, 1);
  EXPECT_EQ(plateHolder->transform()->childCount(), 5);

  // Checked first, so that true afterwards can only come from the tap.
  EXPECT_FALSE(manager->_stMsgChangeGun);
  plateHolder->GetComponent<Button>()->onClick().Invoke();
  // No frame runs between the tap and this check, so the manager has had no turn to act on the
  // request and clear it.
  EXPECT_TRUE(manager->_stMsgChangeGun);
}

// A banner earned in the run comes down from above the screen into view,
// and goes back up after its stay.
TEST_F(DesertContent, AnAchievementEarnedInTheRunShowsItsBannerOnTheScreen) {
  ASSERT_TRUE(w.System<SceneManager>().LoadSceneNow("desert"));
  auto* social = w.System<AssetDatabase>().LoadAsset<Vantor::Game::Preferences::PrefDatasSocialCenter>(
      "prefs/social_center");
  ASSERT_NE(social, nullptr);
  Transform* banner = w.Find("HUD")->transform()->Find("Achievement Banners/collect1000Coins");
  ASSERT_NE(banner, nullptr);
  auto* rect = banner->GetComponent<RectTransform>();
  // Screen positions grow upwards, so a banner whose lower edge is at the screen height or beyond
  // is out of sight.
  const float top = static_cast<float>(w.System<Screen>().height());
  w.Frame(0.02f);
  EXPECT_GE(rect->screenRect().min.y, top) << "hidden above the screen";
  // Raises the event directly, without earning the coins: the banner answers to the event itself.
  social->OnCollect1000Coins.Invoke();
  // After 0.6 s the banner must be wholly in view, so the slide down has to be over its visible
  // part by then.
  for (int i = 0; i < 30; ++i) w.Frame(0.02f);
  const ScreenRect shown = rect->screenRect();
  EXPECT_LT(shown.max.y, top);
  EXPECT_GT(shown.min.y, top / 2) << "in the upper half, clear of the car";
  // Only the banner of the raised event moves; another one stays above the screen.
  EXPECT_FALSE(w.Find("HUD")->transform()->Find("Achievement Banners/hit500Zombies")->GetComponent<RectTransform>()
                   ->screenRect().min.y < top);
  // Another 2.6 s, 3.2 s in all since the event, covers the stay and the way back up. A longer
  // stay in the content would need more frames here.
  for (int i = 0; i < 130; ++i) w.Frame(0.02f);
  EXPECT_GE(rect->screenRect().min.y, top);
}
