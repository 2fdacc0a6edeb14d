#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/Car/Knifes/UnitKnife.h"
#include "vantor/Game/Car/DeployZombie/DeplayZombie.h"
#include "vantor/Game/Enemy/Zombie/Big/LaserManager.h"
#include "vantor/Game/Enemy/Zombie/Big/ZombieBigEnemy.h"
#include "vantor/Game/LayersManager.h"
#include "vantor/Game/UnitBase.h"
#include "vantor/Game/Utils.h"

using namespace engine;
using Vantor::Game::LayersManager;
using Vantor::Game::Enemy::Zombie::ZombieEnemy;
using Vantor::Game::Enemy::Zombie::Big::LaserManager;
using Vantor::Game::Enemy::Zombie::Big::ZombieBigEnemy;
using BulletType = Vantor::Game::UnitBase::BulletType;
using Vantor::State::StateMethod;

namespace {

// Counts the pushes a crashable prop receives.
class PushCounter : public Vantor::Game::UnitBase {
 public:
  using UnitBase::OnHit;
  void OnHit(const Vec3& force, BulletType type) override {
    forces.push_back(force);
    types.push_back(type);
  }
  std::vector<Vec3> forces;
  std::vector<BulletType> types;
};

// Throws a laser's switch from its own Update, once, when armed.
class LaserSwitch : public Behaviour {
 public:
  void Update() override {
    if (laser && armed) laser->SetShowLaser(true);
    armed = false;
  }
  LaserManager* laser = nullptr;
  bool armed = false;
};
const auto kLaserSwitch = engine::Register<LaserSwitch, Behaviour>("TestLaserSwitch");

// A flat world, a stand-in car whose body collider sits one level below it
// (as on the real car), and a robot template built in code with its six
// clips, body renderer and head lasers.
struct RobotScene : ::testing::Test {
  void SetUp() override {
    Vantor::Game::Utils::SeedForRun(7);
    ZombieEnemy::countHitForCoin = 3;
    carObj = w.CreateUnderConstruction("car");
    carObj->SetTag("Player");
    carObj->SetLayer(LayersManager::LAYER_INDEX_PLAYER);
    carObj->transform()->SetPosition(Vec3(0, 0.5f, -30));
    GameObject* carBody = w.CreateUnderConstruction("body", carObj->transform());
    carBody->SetLayer(LayersManager::LAYER_INDEX_PLAYER);
    carBody->AddComponent<BoxCollider>()->SetSize(Vec3(1.6f, 1, 3));
    car = carObj->AddComponent<Vantor::Game::Car::Car>();
    w.FinishConstruction(carBody);
    w.FinishConstruction(carObj);
    w.Frame(0.02f);
    car->SetEnabled(false);

    robot = w.CreateTemplate("robot");
    robot->SetLayer(LayersManager::LAYER_INDEX_ENEMY);
    auto* cap = robot->AddComponent<CapsuleCollider>();
    cap->SetRadius(0.5f);
    cap->SetHeight(2.5f);
    cap->SetCenter(Vec3(0, 1.25f, 0));
    GameObject* sprite = w.CreateTemplate("sprite", robot->transform());
    auto* anim = sprite->AddComponent<Animation>();
    anim->SetPlayAutomatically(false);
    for (AnimationClip* c : {&idle, &walk, &turn, &in, &on, &out}) anim->AddClip(c);
    w.CreateTemplate("robot1", sprite->transform())->AddComponent<SkinnedMeshRenderer>()->SetMaterial(&body);
    GameObject* hips = w.CreateTemplate("Bone_hips", sprite->transform());
    GameObject* torso = w.CreateTemplate("Bone_torso", hips->transform());
    head = w.CreateTemplate("Bone_head", torso->transform());
    head->transform()->SetLocalPosition(Vec3(0, 2, 0));
    head->AddComponent<LaserManager>();
    for (auto [name, x] : {std::pair{"laserL", -0.2f}, std::pair{"laserR", 0.2f}}) {
      GameObject* emitter = w.CreateTemplate(name, head->transform());
      emitter->transform()->SetLocalPosition(Vec3(x, 0, 0.6f));
      GameObject* point = w.CreateTemplate("point", emitter->transform());
      point->transform()->SetLocalPosition(Vec3(0, 0, 1));
      point->AddComponent<LineRenderer>();
    }
    auto* zb = robot->AddComponent<ZombieBigEnemy>();
    zb->hitMaterial = &hitMat;
    zb->exploDoll = w.CreateTemplate("doll");
    zb->_msgHitCount = &hitMsg;
    zb->hitCountValue = 5;
  }
  ZombieBigEnemy* Spawn(const Vec3& at) {
    return w.Instantiate(*robot, at, Math::Identity)->GetComponent<ZombieBigEnemy>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) w.Frame(0.02f);
  }
  void MoveCar(const Vec3& p) { carObj->transform()->SetPosition(p); }
  bool In(ZombieBigEnemy* z, BoolRoutine (ZombieBigEnemy::*m)()) { return *z->states == StateMethod(z, m); }
  bool LaserIn(LaserManager* l, BoolRoutine (LaserManager::*m)()) { return *l->state == StateMethod(l, m); }
  /// A robot at `at` facing +z, walking (at 1.5) to the car 6 ahead of it.
  ZombieBigEnemy* Walker(const Vec3& at) {
    ZombieBigEnemy* r = Spawn(at);
    r->eyeRadius = 8;
    r->moveSpeed = 1.5f;
    r->SetDirection(Vec3(0, 0, 1));
    MoveCar(at + Vec3(0, 0.5f, 6));
    Frames(5);
    return r;
  }
  GameObject* Wall(const Vec3& at, const Vec3& size) {
    GameObject* wall = w.CreateUnderConstruction("wall");
    wall->SetLayer(LayersManager::LAYER_INDEX_ENVIRONMENT_STATIC);
    wall->transform()->SetPosition(at);
    wall->AddComponent<BoxCollider>()->SetSize(size);
    w.FinishConstruction(wall);
    return wall;
  }
  GameObject* Prop(const Vec3& at, PushCounter** counter) {
    GameObject* p = w.CreateUnderConstruction("prop");
    p->SetLayer(LayersManager::LAYER_INDEX_ENVIRONMENT_CRASH);
    p->transform()->SetPosition(at);
    p->AddComponent<BoxCollider>()->SetSize(Vec3(3, 3, 1));
    *counter = p->AddComponent<PushCounter>();
    w.FinishConstruction(p);
    return p;
  }

  World w;
  LogCapture quiet;
  AnimationClip idle{"robot_idle", 1, WrapMode::Loop}, walk{"robot_walk", 1, WrapMode::Loop},
      turn{"robot_turn", 1, WrapMode::Loop}, in{"robot_attack_in", 0.2f, WrapMode::Once},
      on{"robot_attack_on", 0.4f, WrapMode::Once}, out{"robot_attack_out", 0.2f, WrapMode::Once};
  Material body{"robot"}, hitMat{"hit", {1, 0, 0, 1}};
  GameObject* carObj = nullptr;
  GameObject* robot = nullptr;
  GameObject* head = nullptr;
  Vantor::Game::Car::Car* car = nullptr;
  MsgEvtSend hitMsg;
};

}  // namespace

TEST_F(RobotScene, TenCountedHitsKillAndHitsDuringAFlashAreIgnored) {
  int reported = 0;
  GameObject* hud = w.CreateUnderConstruction("hud");
  auto* ans = hud->AddComponent<MsgEvtAnswer>();
  ans->_sender = &hitMsg;
  ans->onMsgEventInt.AddListener([&](int v) { reported += v; });
  w.FinishConstruction(hud);
  Ref<ZombieBigEnemy> z = Spawn(Vec3(0, 0, 0));
  Frames(3);
  ASSERT_TRUE(In(z.get(), &ZombieBigEnemy::StIdle));
  auto* skin = z->transform()->Find("sprite/robot1")->gameObject()->GetComponent<SkinnedMeshRenderer>();
  EXPECT_EQ(z->saveMaterial.get(), &body);

  z->OnHit(Vec3(1, 0, 0), 0.5f, 1, BulletType::normal);
  Frames(2);
  EXPECT_EQ(z->energyHits, 9);
  EXPECT_EQ(skin->material(), &hitMat);
  // Inside the 0.25 s flash: neither counted nor restarting the flash.
  z->OnHit(Vec3(1, 0, 0), 0.5f, 1, BulletType::normal);
  Frames(3);
  EXPECT_EQ(z->energyHits, 9);
  Frames(12);
  EXPECT_EQ(skin->material(), &body);  // 0.25 s after the counted hit

  for (int i = 0; i < 8; ++i) {
    z->OnHit(Vec3(1, 0, 0), 0.5f, 1, BulletType::normal);
    Frames(16);
  }
  EXPECT_EQ(z->energyHits, 1);
  EXPECT_TRUE(z);
  EXPECT_EQ(reported, 0);
  z->OnHit(Vec3(1, 0, 0), 0.5f, 1, BulletType::normal);
  Frames(2);  // StIdle hands over; StGunHit's first step uses up the energy and dies at once
  Frames(1);
  EXPECT_FALSE(z);
  EXPECT_EQ(reported, 5);
}

TEST_F(RobotScene, CarStraightBehindTurnsRightOneDegreePerFrameUntilTheRayFindsIt) {
  ZombieBigEnemy* z = Spawn(Vec3(0, 0, 0));
  z->eyeRadius = 10;
  z->SetDirection(Vec3(0, 0, 1));
  MoveCar(Vec3(0, 0.5f, -6));  // straight behind: the angle is exactly 0
  Frames(3);                   // StCreate's two steps, then StIdle hands over
  Frames(1);                   // StTurnToCar's first step turns once
  ASSERT_TRUE(In(z, &ZombieBigEnemy::StTurnToCar));
  Vec3 d = z->Direction();
  EXPECT_NEAR(Math::Angle(Vec3(0, 0, 1), d), 1.f, 1e-3f);
  EXPECT_GT(d.x, 0.f);  // to its right
  Frames(20);
  EXPECT_NEAR(Math::Angle(Vec3(0, 0, 1), z->Direction()), 21.f, 1e-2f);
  EXPECT_FLOAT_EQ(z->currentSpeed, 0.f);
  // Keeps turning the same way until the forward ray meets the car.
  for (int i = 0; i < 200 && In(z, &ZombieBigEnemy::StTurnToCar); ++i) Frames(1);
  EXPECT_TRUE(In(z, &ZombieBigEnemy::StGotoTheCar));
  EXPECT_LT(z->Direction().z, -0.9f);
}

TEST_F(RobotScene, CarStraightAheadIsFoundBeforeAnyTurnAndWallsDoNotHideIt) {
  ZombieBigEnemy* z = Spawn(Vec3(0, 0, 0));
  z->eyeRadius = 10;
  z->SetDirection(Vec3(0, 0, 1));
  Wall(Vec3(0, 1, 3), Vec3(4, 2, 0.2f));
  MoveCar(Vec3(0, 0.5f, 6));
  Frames(3);
  ASSERT_TRUE(In(z, &ZombieBigEnemy::StTurnToCar));
  Frames(1);
  EXPECT_TRUE(In(z, &ZombieBigEnemy::StGotoTheCar));
  EXPECT_FLOAT_EQ(z->Direction().x, 0.f);
}

TEST_F(RobotScene, WalksAtExactlyMoveSpeedAttacksAndFiresBetweenTheClips) {
  ZombieBigEnemy* z = Spawn(Vec3(0, 0, 0));
  z->eyeRadius = 10;
  z->moveSpeed = 1.5f;
  z->attackRay = 3;  // reached before the bodies touch
  z->SetDirection(Vec3(0, 0, 1));
  MoveCar(Vec3(0, 0.5f, 4));
  Frames(5);
  ASSERT_TRUE(In(z, &ZombieBigEnemy::StGotoTheCar));
  EXPECT_FLOAT_EQ(z->currentSpeed, 1.5f);
  for (int i = 0; i < 200 && !In(z, &ZombieBigEnemy::StAttackIn); ++i) Frames(1);
  ASSERT_TRUE(In(z, &ZombieBigEnemy::StAttackIn));
  EXPECT_FALSE(z->laser->showLaser());
  for (int i = 0; i < 50 && !In(z, &ZombieBigEnemy::StAttackOn); ++i) Frames(1);
  ASSERT_TRUE(In(z, &ZombieBigEnemy::StAttackOn));
  EXPECT_TRUE(z->laser->showLaser());
  for (int i = 0; i < 50 && !In(z, &ZombieBigEnemy::StAttackOut); ++i) Frames(1);
  ASSERT_TRUE(In(z, &ZombieBigEnemy::StAttackOut));
  // The lasers still fire in the frame of the hand-over; the last clip's
  // first step turns them off.
  EXPECT_TRUE(z->laser->showLaser());
  Frames(1);
  EXPECT_FALSE(z->laser->showLaser());
}

TEST_F(RobotScene, CarContactWrecksTheCarAndKillsTheRobot) {
  Ref<ZombieBigEnemy> z = Spawn(Vec3(0, 0, 0));
  Frames(3);
  MoveCar(Vec3(0, 0.5f, 1.8f));
  Frames(1);
  EXPECT_TRUE(In(z.get(), &ZombieBigEnemy::StCarHit));
  EXPECT_FALSE(car->msgKillSomething);
  Frames(1);
  EXPECT_TRUE(car->msgKillSomething);
  Frames(2);
  EXPECT_FALSE(z);
}

TEST_F(RobotScene, ABurstHitsEachObjectOnceAndTheCarIsWrecked) {
  GameObject* h = w.Instantiate(*head, Vec3(0, 2, 0), Math::Identity);
  auto* laser = h->GetComponent<LaserManager>();
  PushCounter* pc = nullptr;
  Prop(Vec3(0, 2, 5), &pc);  // both beams meet it
  Frames(2);
  EXPECT_FALSE(laser->lineLeft->enabled());
  laser->SetShowLaser(true);
  Frames(10);
  ASSERT_EQ(pc->forces.size(), 1u);
  EXPECT_NEAR(Math::Magnitude(pc->forces[0]), 2.f, 1e-4f);
  EXPECT_EQ(pc->types[0], BulletType::laser);
  EXPECT_TRUE(laser->lineLeft->enabled());
  EXPECT_NEAR(laser->lineLeft->GetPosition(1).z, 4.5f, 1e-3f);

  // Off and on again: a new burst only after StEnd and StIdle, and it may hit
  // the same object again.
  laser->SetShowLaser(false);
  Frames(1);
  laser->SetShowLaser(true);
  Frames(1);
  EXPECT_TRUE(LaserIn(laser, &LaserManager::StEnd));
  Frames(10);
  EXPECT_EQ(pc->forces.size(), 2u);

  // The car's body collider one level below the car: wrecked once.
  laser->SetShowLaser(false);
  Frames(5);
  w.Destroy(pc->gameObject());
  MoveCar(Vec3(0, 2, 8));
  Frames(1);
  laser->SetShowLaser(true);
  Frames(5);
  EXPECT_TRUE(car->msgKillSomething);
  EXPECT_EQ(laser->hitList.size(), 1u);
}

TEST_F(RobotScene, ABeamMeetingAWallDrawsToItAndDoesNothingElse) {
  GameObject* h = w.Instantiate(*head, Vec3(0, 2, 0), Math::Identity);
  auto* laser = h->GetComponent<LaserManager>();
  Wall(Vec3(0, 2, 3), Vec3(4, 4, 0.2f));
  MoveCar(Vec3(0, 2, 8));
  Frames(2);
  laser->SetShowLaser(true);
  Frames(5);
  EXPECT_FALSE(car->msgKillSomething);
  EXPECT_TRUE(laser->hitList.empty());
  EXPECT_NEAR(laser->lineRight->GetPosition(1).z, 2.9f, 1e-3f);
}

TEST_F(RobotScene, ARobotWithoutItsBodyRendererStillLosesEnergyAndDies) {
  Ref<ZombieBigEnemy> z = Spawn(Vec3(0, 0, 0));
  z->energyHits = 2;
  Frames(3);
  ASSERT_TRUE(In(z.get(), &ZombieBigEnemy::StIdle));
  z->skinn = nullptr;  // faulty level data: no "sprite/robot1" renderer
  z->OnHit(Vec3(1, 0, 0), 0.5f, 1, BulletType::normal);
  Frames(3);
  EXPECT_EQ(z->energyHits, 1);
  // No flash to wait out: the next hit counts at once.
  z->OnHit(Vec3(1, 0, 0), 0.5f, 1, BulletType::normal);
  Frames(3);
  EXPECT_FALSE(z);
}

// A hit while walking flashes and goes back to walking, and a dying robot
// tells its spawner, which lets go of it.
TEST_F(RobotScene, AHitWhileWalkingReturnsToTheWalkAndDeathIsReportedToTheSpawner) {
  GameObject* spawnerObj = w.CreateUnderConstruction("spawner");
  auto* spawner = spawnerObj->AddComponent<Vantor::Game::Car::DeployZombie::DeplayZombie>();
  w.FinishConstruction(spawnerObj);
  Ref<ZombieBigEnemy> z = Spawn(Vec3(0, 0, 0));
  z->SetWhoCallToLive(spawnerObj);
  spawner->zombiesPut.emplace_back(z.get());
  z->eyeRadius = 20;
  z->energyHits = 2;
  z->SetDirection(Vec3(0, 0, 1));
  MoveCar(Vec3(0, 0.5f, 12));
  Frames(6);
  ASSERT_TRUE(In(z.get(), &ZombieBigEnemy::StGotoTheCar));
  z->OnHit(Vec3(0, 0, -1), 0.5f, 1, BulletType::normal);
  Frames(1);
  EXPECT_TRUE(In(z.get(), &ZombieBigEnemy::StGunHitWalk));
  Frames(2);
  EXPECT_TRUE(In(z.get(), &ZombieBigEnemy::StGotoTheCar));
  EXPECT_EQ(z->energyHits, 1);
  Frames(15);  // past the flash
  z->OnHit(Vec3(0, 0, -1), 0.5f, 1, BulletType::normal);
  Frames(4);
  EXPECT_FALSE(z);
  EXPECT_TRUE(spawner->zombiesPut.empty());
}

// Walking, the robot gives up 5 s after it last saw the car, and at once
// when something it may not walk through stands just ahead.
TEST_F(RobotScene, TheWalkFallsBackAfterFiveSecondsOutOfSightOrAtAnObstacle) {
  ZombieBigEnemy* z = Walker(Vec3(0, 0, 0));
  ASSERT_TRUE(In(z, &ZombieBigEnemy::StGotoTheCar));
  MoveCar(Vec3(0, 0.5f, 60));  // out of sight, not gone
  Frames(245);                 // 4.9 s
  EXPECT_TRUE(In(z, &ZombieBigEnemy::StGotoTheCar));
  Frames(10);
  EXPECT_TRUE(In(z, &ZombieBigEnemy::StIdle));

  ZombieBigEnemy* y = Walker(Vec3(20, 0, 0));
  ASSERT_TRUE(In(y, &ZombieBigEnemy::StGotoTheCar));
  Wall(y->transform()->position() + Vec3(0, 1, 1.0f), Vec3(2, 2, 0.2f));
  w.System<PhysicsWorld>().SyncTransforms();
  Frames(1);
  EXPECT_TRUE(In(y, &ZombieBigEnemy::StIdle));
}

// While an attack clip plays, a hit drains and flashes without breaking
// off the attack, and the last of the energy ends the robot there.
TEST_F(RobotScene, HitsDuringTheAttackClipsCountAndCanKill) {
  Ref<ZombieBigEnemy> z = Spawn(Vec3(0, 0, 0));
  z->eyeRadius = 10;
  z->attackRay = 3;
  z->energyHits = 2;
  z->SetDirection(Vec3(0, 0, 1));
  MoveCar(Vec3(0, 0.5f, 4));
  for (int i = 0; i < 300 && !In(z.get(), &ZombieBigEnemy::StAttackOn); ++i) Frames(1);
  ASSERT_TRUE(In(z.get(), &ZombieBigEnemy::StAttackOn));
  Frames(1);
  z->OnHit(Vec3(0, 0, -1), 0.5f, 1, BulletType::normal);
  Frames(1);
  EXPECT_EQ(z->energyHits, 1);
  EXPECT_FALSE(z->hasPendingHit());
  EXPECT_TRUE(In(z.get(), &ZombieBigEnemy::StAttackOn));
  for (int i = 0; i < 100 && !In(z.get(), &ZombieBigEnemy::StAttackOut); ++i) Frames(1);
  ASSERT_TRUE(In(z.get(), &ZombieBigEnemy::StAttackOut));
  Frames(1);
  z->OnHit(Vec3(0, 0, -1), 0.5f, 1, BulletType::normal);
  Frames(1);
  EXPECT_TRUE(In(z.get(), &ZombieBigEnemy::StDie));
  Frames(1);
  EXPECT_FALSE(z);
}

// Only the idle, turning and attack rules stop the robot: it runs into the
// car and takes a hit at the speed it had.
TEST_F(RobotScene, TheCarHitAndTheGunHitLeaveTheSpeedAlone) {
  ZombieBigEnemy* z = Walker(Vec3(0, 0, 0));
  ASSERT_TRUE(In(z, &ZombieBigEnemy::StGotoTheCar));
  MoveCar(Vec3(0, 0.5f, 2.0f));  // touching
  Frames(2);                      // StGotoTheCar hands over; StCarHit's first step
  ASSERT_TRUE(In(z, &ZombieBigEnemy::StCarHit));
  ASSERT_TRUE(car->msgKillSomething);
  EXPECT_FLOAT_EQ(z->currentSpeed, 1.5f);

  ZombieBigEnemy* y = Walker(Vec3(20, 0, 0));
  ASSERT_TRUE(In(y, &ZombieBigEnemy::StGotoTheCar));
  Wall(y->transform()->position() + Vec3(0, 1, 1.0f), Vec3(2, 2, 0.2f));
  w.System<PhysicsWorld>().SyncTransforms();
  Frames(1);
  ASSERT_TRUE(In(y, &ZombieBigEnemy::StIdle));
  y->OnHit(Vec3(0, 0, -1), 0.5f, 1, BulletType::normal);
  Frames(2);  // StIdle sees the hit; StGunHit's first step
  ASSERT_TRUE(In(y, &ZombieBigEnemy::StGunHit));
  EXPECT_EQ(y->energyHits, 9);
  EXPECT_FLOAT_EQ(y->currentSpeed, 1.5f);
}

// A blade held against the robot drains its power once, and again only
// once the blade's 2 s window has passed.
TEST_F(RobotScene, AHeldBladeDrainsItsPowerOncePerTwoSeconds) {
  ZombieBigEnemy* z = Spawn(Vec3(0, 0, 0));
  GameObject* blade = w.CreateUnderConstruction("blade");
  blade->transform()->SetPosition(Vec3(0, 1, -2.2f));
  w.CreateUnderConstruction("sprite", blade->transform());
  auto* knife = blade->AddComponent<Vantor::Game::Car::Knifes::UnitKnife>();
  knife->pointsHit = {Vec3(0)};
  knife->weightDirHit = Vec3(0, 0, 2);
  knife->knifePower = 3;
  knife->SetActiveKnife(true);
  w.FinishConstruction(blade);
  int frames = 0;
  while (z->energyHits == 10 && frames < 30) {
    Frames(1);
    ++frames;
  }
  EXPECT_EQ(z->energyHits, 7);
  Frames(95);  // 1.9 s after the cut
  EXPECT_EQ(z->energyHits, 7);
  Frames(20);
  EXPECT_EQ(z->energyHits, 4);
}

// A burst sounds from its start to its end and shows its lines only while
// it lasts; the push on a crashable prop runs along the beam.
TEST_F(RobotScene, ABurstSoundsAndShowsItsLinesWhileItLastsAndPushesAlongTheBeam) {
  AudioClip beam("beam", 1.0f);
  auto* source = head->AddComponent<AudioSource>();
  source->SetClip(&beam);
  source->SetLoop(true);
  GameObject* h = w.Instantiate(*head, Vec3(0, 2, 0), Math::AngleAxis(30, Math::Up));
  auto* laser = h->GetComponent<LaserManager>();
  ASSERT_NE(laser->laserSound.get(), nullptr);
  PushCounter* pc = nullptr;
  Prop(Vec3(2.8f, 2, 5), &pc);
  Frames(2);
  laser->SetShowLaser(true);
  Frames(2);  // StIdle hands over; StStart starts the sound
  EXPECT_TRUE(laser->laserSound->isPlaying());
  Frames(2);
  EXPECT_TRUE(laser->lineLeft->enabled());
  EXPECT_TRUE(laser->lineRight->enabled());
  ASSERT_EQ(pc->forces.size(), 1u);
  const Vec3 along = Math::AngleAxis(30, Math::Up) * Vec3(0, 0, 1);
  EXPECT_LT(Math::Distance(pc->forces[0], along * 2.f), 1e-3f);
  laser->SetShowLaser(false);
  Frames(1);
  EXPECT_FALSE(laser->lineLeft->enabled());
  EXPECT_FALSE(laser->lineRight->enabled());
  Frames(1);
  EXPECT_FALSE(laser->laserSound->isPlaying());
}

// The idle lasers wait for the switch however long they stood idle: StIdle
// hands over in the first frame after it and StStart sounds in the next.
TEST_F(RobotScene, ABurstStartsTheSecondFrameAfterTheSwitchWhateverTheIdleTime) {
  AudioClip beam("beam", 1.0f);
  auto* source = head->AddComponent<AudioSource>();
  source->SetClip(&beam);
  source->SetLoop(true);
  for (int idle : {2, 3, 4, 7}) {
    GameObject* h = w.Instantiate(*head, Vec3(0, 2, 0), Math::Identity);
    auto* laser = h->GetComponent<LaserManager>();
    Frames(idle);
    laser->SetShowLaser(true);
    Frames(1);
    EXPECT_FALSE(laser->laserSound->isPlaying()) << idle;
    Frames(1);
    EXPECT_TRUE(laser->laserSound->isPlaying()) << idle;
    w.DestroyImmediate(h);
  }
}

// Idle lasers with the switch off sleep while their robot does. A switch
// thrown by a behaviour during the Update pass wakes them in the frame it is
// thrown: StIdle hands over in that frame when their place in the pass is
// still ahead, in the next when it has passed, as when they were called
// every frame.
TEST_F(RobotScene, SleepingLasersWakeInTheFrameOfASwitchThrownDuringUpdate) {
  AudioClip beam("beam", 1.0f);
  auto* source = head->AddComponent<AudioSource>();
  source->SetClip(&beam);
  source->SetLoop(true);
  for (bool ahead : {true, false}) {
    LaserSwitch* sw = nullptr;
    auto newSwitch = [&] { sw = w.CreateGameObject("switch")->AddComponent<LaserSwitch>(); };
    if (ahead) newSwitch();
    GameObject* h = w.Instantiate(*head, Vec3(0, 2, 0), Math::Identity);
    if (!ahead) newSwitch();
    auto* laser = h->GetComponent<LaserManager>();
    sw->laser = laser;
    Frames(3);
    ASSERT_TRUE(laser->idleAndOff()) << ahead;
    ASSERT_TRUE(w.Sleep(laser)) << ahead;  // as its sleeping robot puts it
    Frames(2);
    sw->armed = true;
    Frames(1);
    EXPECT_TRUE(laser->showLaser()) << ahead;
    EXPECT_FALSE(laser->asleep()) << ahead;
    EXPECT_EQ(LaserIn(laser, &LaserManager::StStart), ahead) << ahead;
    Frames(1);
    EXPECT_TRUE(LaserIn(laser, &LaserManager::StStart)) << ahead;
    EXPECT_EQ(laser->laserSound->isPlaying(), ahead) << ahead;
    Frames(1);
    EXPECT_TRUE(laser->laserSound->isPlaying()) << ahead;
    w.DestroyImmediate(h);
    w.DestroyImmediate(sw->gameObject());
  }
}

// A far robot falls asleep with its idle lasers, and they wake with it.
TEST_F(RobotScene, IdleLasersSleepAndWakeWithTheirRobot) {
  w.System<AnimationSystem>().SetPosing(false);
  MoveCar(Vec3(0, 0.5f, -80));
  ZombieBigEnemy* z = Spawn(Vec3(0, 0, 40));
  Frames(6);
  ASSERT_TRUE(z->asleep());
  ASSERT_NE(z->laser.get(), nullptr);
  EXPECT_TRUE(z->laser->asleep());
  z->OnHit(Vec3(1, 0, 0), 0.5f, 1, BulletType::normal);
  EXPECT_FALSE(z->asleep());
  EXPECT_FALSE(z->laser->asleep());
  Frames(3);
  EXPECT_EQ(z->energyHits, 9);
}

// A beam that meets nothing in a frame keeps the points its line had.
TEST_F(RobotScene, ABeamThatMeetsNothingKeepsItsLine) {
  GameObject* h = w.Instantiate(*head, Vec3(0, 2, 0), Math::Identity);
  auto* laser = h->GetComponent<LaserManager>();
  GameObject* wall = Wall(Vec3(0, 2, 3), Vec3(4, 4, 0.2f));
  Frames(2);
  laser->SetShowLaser(true);
  Frames(5);
  ASSERT_NEAR(laser->lineLeft->GetPosition(1).z, 2.9f, 1e-3f);
  w.DestroyImmediate(wall);
  Frames(3);
  for (LineRenderer* line : {laser->lineLeft.get(), laser->lineRight.get()}) {
    EXPECT_TRUE(line->enabled());
    EXPECT_NEAR(line->GetPosition(1).z, 2.9f, 1e-3f);
    EXPECT_NEAR(line->GetPosition(0).z, 0.6f, 1e-3f);
  }
}
