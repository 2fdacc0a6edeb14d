#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/Car/DeployZombie/DeplayZombie.h"
#include "vantor/Game/Enemy/Zombie/ClearWays.h"
#include "vantor/Game/Enemy/Zombie/PoseUnderParent.h"
#include "vantor/Game/Enemy/Zombie/ZombieSmall.h"
#include "engine/physics/PhysicsWorld.h"
#include "vantor/Game/LayersManager.h"
#include "vantor/Game/PuttRandomly/PuttRandomly.h"
#include "vantor/Game/SimplePlacer/SimplePlacer.h"
#include "vantor/Game/Preferences/PrefDatasSocialCenter.h"
#include "vantor/Game/Utils.h"

using namespace engine;
using Vantor::Game::LayersManager;
using Vantor::Game::Car::DeployZombie::DeplayZombie;
using Vantor::Game::Enemy::Zombie::ZombieEnemy;
using Vantor::Game::Enemy::Zombie::ZombieSmall;
using BulletType = Vantor::Game::UnitBase::BulletType;

namespace {
// A flat world, a stand-in car (a Player-tagged box with a Car component
// whose run does not move it) and zombie templates built in code.
struct ZombieScene : ::testing::Test {
  void SetUp() override {
    Vantor::Game::Utils::SeedForRun(7);
    ZombieEnemy::countHitForCoin = 3;
    carObj = w.CreateUnderConstruction("car");
    carObj->SetTag("Player");
    carObj->SetLayer(LayersManager::LAYER_INDEX_PLAYER);
    carObj->transform()->SetPosition(Vec3(0, 0.5f, -30));
    carObj->AddComponent<BoxCollider>()->SetSize(Vec3(1.6f, 1, 3));
    car = carObj->AddComponent<Vantor::Game::Car::Car>();
    w.FinishConstruction(carObj);
    w.Frame(0.02f);
    car->SetEnabled(false);

    doll = w.CreateTemplate("doll");
    GameObject* pelvis = w.CreateTemplate("Bip01 Pelvis", doll->transform());
    pelvis->AddComponent<SphereCollider>()->SetRadius(0.2f);
    pelvis->AddComponent<Rigidbody>()->useGravity = false;
    coin = w.CreateTemplate("coin");
    coin->AddComponent<SphereCollider>()->SetRadius(0.1f);
    coin->AddComponent<Rigidbody>()->useGravity = false;

    zombie = w.CreateTemplate("zombie");
    zombie->SetLayer(LayersManager::LAYER_INDEX_ENEMY);
    auto* cap = zombie->AddComponent<CapsuleCollider>();
    cap->SetRadius(0.3f);
    cap->SetHeight(1.8f);
    cap->SetCenter(Vec3(0, 0.9f, 0));
    w.CreateTemplate("sprite", zombie->transform())->AddComponent<Animation>();
    auto* zs = zombie->AddComponent<ZombieSmall>();
    zs->dieDoll = doll;
    zs->exploDoll = doll;
    zs->cutDoll = doll;
    zs->fireDoll = doll;
    zs->_msgHitCount = &hitMsg;
    zs->throwedCoin.coin = coin;
  }
  ZombieSmall* Spawn(const Vec3& at) {
    return w.Instantiate(*zombie, at, Math::Identity)->GetComponent<ZombieSmall>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) w.Frame(0.02f);
  }
  void MoveCar(const Vec3& p) { carObj->transform()->SetPosition(p); }
  // A zombie's obstacle ray (as isObstacle casts it for this capsule), cast.
  bool CastObstacleRay(ZombieSmall* z) {
    const int mask = LayersManager::LAYER_MASK_ENVIRONMENT_STATIC | LayersManager::LAYER_MASK_ENVIRONMENT_CRASH |
                     LayersManager::LAYER_MASK_NO_WALK;
    const Vec3 from = z->transform()->position() + Vec3(0, 0.9f - 0.09f, 0);
    return w.System<PhysicsWorld>().Raycast(from, z->Direction(), 2.2f * 0.3f, mask);
  }
  // A weightless barrel at (0.5, 0.9, -3) on the crash layer that, after a
  // frame at rest, rolls along +z at `speed`.
  GameObject* RollingBarrel(float speed) {
    GameObject* g = w.CreateUnderConstruction("barrel");
    g->SetLayer(LayersManager::LAYER_INDEX_ENVIRONMENT_CRASH);
    g->transform()->SetPosition(Vec3(0.5f, 0.9f, -3));
    g->AddComponent<SphereCollider>()->SetRadius(0.25f);
    auto* rb = g->AddComponent<Rigidbody>();
    rb->useGravity = false;
    w.FinishConstruction(g);
    Frames(1);
    rb->SetVelocity(Vec3(0, 0, speed));
    return g;
  }
  // A thin box standing in a zombie's way.
  GameObject* Block(const Vec3& at, int layer, bool trigger) {
    GameObject* g = w.CreateUnderConstruction("block");
    g->SetLayer(layer);
    g->transform()->SetPosition(at);
    auto* box = g->AddComponent<BoxCollider>();
    box->SetSize(Vec3(0.2f, 1, 1));
    box->SetIsTrigger(trigger);
    w.FinishConstruction(g);
    return g;
  }
  // A deployer at (50, 0, 40) and, on a forbidden layer, a box over the half
  // of its ring with z > 40 (a trigger for the no-zombie area, as in levels).
  GameObject* ForbiddenHalfRing(int layer) {
    GameObject* area = w.CreateUnderConstruction("forbidden");
    area->SetLayer(layer);
    area->transform()->SetPosition(Vec3(50, 0, 50));
    auto* box = area->AddComponent<BoxCollider>();
    box->SetSize(Vec3(40, 2, 20));
    box->SetIsTrigger(layer == LayersManager::LAYER_INDEX_NO_ZOMBIE_AREA);
    w.FinishConstruction(area);
    return area;
  }
  DeplayZombie* Deployer(std::vector<ZombieEnemy*> kinds, int most) {
    GameObject* d = w.CreateUnderConstruction("deployer");
    d->transform()->SetPosition(Vec3(50, 0, 40));
    auto* dep = d->AddComponent<DeplayZombie>();
    for (ZombieEnemy* k : kinds) dep->zombies.emplace_back(k);
    dep->maxZombiesPut = most;
    w.FinishConstruction(d);
    return dep;
  }
  int CountNamed(const std::string& name) {
    int n = 0;
    for (GameObject* g : w.AllGameObjects())
      if (g->name() == name && !g->transform()->parent()) ++n;
    return n;
  }

  World w;
  LogCapture quiet;
  GameObject* carObj = nullptr;
  Vantor::Game::Car::Car* car = nullptr;
  GameObject *doll = nullptr, *coin = nullptr, *zombie = nullptr;
  MsgEvtSend hitMsg;
};
}  // namespace

TEST_F(ZombieScene, BulletHitLaunchesThePelvisAlongTheShot) {
  ZombieSmall* z = Spawn(Vec3(0, 0, 0));
  Frames(3);
  z->OnHit(Vec3(1, 0, 0), 0.5f, 1, BulletType::normal);
  Frames(2);  // StIdle sees the hit and hands over; StGunHit's first step makes the doll
  GameObject* d = nullptr;
  for (GameObject* g : w.AllGameObjects())
    if (g->name() == "doll") d = g;
  ASSERT_NE(d, nullptr);
  Vec3 v = d->transform()->Find("Bip01 Pelvis")->gameObject()->GetComponent<Rigidbody>()->Velocity();
  EXPECT_GE(v.x, 25.f * 0.98f - 1e-3f);
  EXPECT_LE(v.x, 25.f * 1.2f + 1e-3f);
  EXPECT_NEAR(v.y, 15.f, 1e-3f);
  EXPECT_NEAR(v.z, 0.f, 1e-3f);
  EXPECT_EQ(z->Direction(), Vec3(-1, 0, 0));  // turned to face the shot
}

TEST_F(ZombieScene, WhereNothingIsDrawnAZombieTurnsWhenTheGameReadsItsSprite) {
  // Posing off (headless runs): a standing or walking zombie's sprite turns
  // only when the game reads it, and then as it would have turned in its
  // last frame (from where the sprite stood then, to where the car stood).
  w.System<AnimationSystem>().SetPosing(false);
  using State = BoolRoutine (ZombieSmall::*)();
  struct Case {
    const char* what;
    Vec3 at;          // the zombie's spot
    Vec3 car, step;   // the car's first spot and its move in each of five frames
    State state;      // the zombie's state in those frames
  } cases[] = {
      {"40 m from the car: it stands and stares", Vec3(4, 0, 10), Vec3(-10, 0.5f, -30), Vec3(4, 0, 0),
       &ZombieSmall::StIdle},
      {"4 m from the car: it walks at it", Vec3(0, 0, 26.5f), Vec3(-1, 0.5f, 30), Vec3(0.5f, 0, 0),
       &ZombieSmall::StGotoTheCar},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MoveCar(c.car);
    ZombieSmall* z = Spawn(c.at);
    Frames(3);  // created, idle, and walking if the car is near
    Vec3 last = c.car;
    for (int i = 0; i < 5; ++i) {
      last += c.step;
      MoveCar(last);
      Frames(1);
    }
    ASSERT_TRUE(*z->states == Vantor::State::StateMethod(z, c.state));
    GameObject* probe = w.CreateGameObject("probe");
    probe->transform()->SetPosition(z->transform()->position());
    probe->transform()->LookAt(Vec3(last.x, 0, last.z));  // where the car stood in the last frame, at ground height
    const Quat want = probe->transform()->rotation();
    w.Destroy(probe);

    MoveCar(last + Vec3(8, 0, 0));  // after the last turn: not what the turn saw
    z->OnHit(Vec3(0, 0, 1), 0.5f, 1, BulletType::explo);
    Frames(2);  // the doll comes with the sprite's turn (a walker moves on before)
    GameObject* d = nullptr;
    for (GameObject* g : w.AllGameObjects())
      if (g->name() == "doll" && !g->transform()->parent()) d = g;
    ASSERT_NE(d, nullptr);
    const Quat got = d->transform()->rotation();
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], 1e-6f) << k;
    w.Destroy(d);
    Frames(1);
  }

  // A random heading given after a waiting turn is the one that stays.
  MoveCar(Vec3(0, 0.5f, -30));
  ZombieSmall* other = Spawn(Vec3(-4, 0, 10));
  Frames(5);
  const Quat q = other->MakeRandomRotation();
  other->angleToCar();  // reads the sprite
  const Quat kept = other->sprite->localRotation();
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(kept[k], q[k], 1e-6f) << k;
}

// The sprite's world position worked out from its parent's pose is the one
// the sprite itself reports, bit for bit, whatever the chain above it and
// whatever was read or moved before.
TEST(PoseUnderParentTest, AgreesWithTheChildsOwnWorldPosition) {
  using Vantor::Game::Enemy::Zombie::PoseUnder;
  World w;
  struct Case {
    const char* what;
    Vec3 top, parentLocal, child;  // positions: the grandparent's, the parent's local, the child's local
    Quat topTurn, parentTurn;
    Vec3 topScale, parentScale;
    bool readBefore;  // the child's pose read, then the chain moved again
  };
  const Quat q1 = Math::AngleAxis(37.5f, Math::Normalized(Vec3(0.3f, 1, -0.2f)));
  const Quat q2 = Math::AngleAxis(-123.f, Math::Up);
  const Case cases[] = {
      {"all at rest", Vec3(0), Vec3(0), Vec3(0), Math::Identity, Math::Identity, Vec3(1), Vec3(1), false},
      {"an offset child", Vec3(0), Vec3(3, 0, -2), Vec3(0.1f, 1.7f, 0.3f), Math::Identity, Math::Identity,
       Vec3(1), Vec3(1), false},
      {"a turned parent", Vec3(0), Vec3(12.5f, 0, -7.25f), Vec3(0.1f, 1.7f, 0.3f), Math::Identity, q2, Vec3(1),
       Vec3(1), false},
      {"turned and scaled all the way up", Vec3(-40.1f, 2, 33.3f), Vec3(12.5f, 0.5f, -7.25f),
       Vec3(0.1f, 1.7f, 0.3f), q1, q2, Vec3(1.5f, 0.5f, 2), Vec3(0.9f, 1.1f, 1.3f), false},
      {"read, then moved again", Vec3(-40.1f, 2, 33.3f), Vec3(12.5f, 0.5f, -7.25f), Vec3(0.1f, 1.7f, 0.3f), q1,
       q2, Vec3(1.5f, 0.5f, 2), Vec3(0.9f, 1.1f, 1.3f), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* top = w.CreateGameObject("top");
    GameObject* parent = w.CreateGameObject("parent", top->transform());
    GameObject* child = w.CreateGameObject("child", parent->transform());
    child->transform()->SetLocalPosition(c.child);
    auto place = [&](float by) {
      top->transform()->SetLocalPosition(c.top + Vec3(by));
      top->transform()->SetLocalRotation(c.topTurn);
      top->transform()->SetLocalScale(c.topScale);
      parent->transform()->SetLocalPosition(c.parentLocal - Vec3(by));
      parent->transform()->SetLocalRotation(c.parentTurn);
      parent->transform()->SetLocalScale(c.parentScale);
    };
    place(0.37f);
    if (c.readBefore) (void)child->transform()->position();
    place(0);
    const auto got = PoseUnder(*child->transform());  // first: nothing below the top read yet
    const Vec3 want = child->transform()->position();
    const Quat wantTurn = parent->transform()->rotation();
    for (int k = 0; k < 3; ++k) EXPECT_EQ(got.position[k], want[k]) << k;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(got.parentRotation[k], wantTurn[k]) << k;
    // A transform without a parent stands where its local position says.
    const auto alone = PoseUnder(*top->transform());
    EXPECT_EQ(alone.position, top->transform()->position());
    EXPECT_EQ(alone.parentRotation, Math::Identity);
  }
}

// The robots' long ray for the car is asked first whether it passes wide of
// everything on the car's layer; where that says no, the ray must miss too.
TEST_F(ZombieScene, ARayToldItCannotReachTheCarMissesIt) {
  auto& physics = w.System<PhysicsWorld>();
  ZombieSmall* z = Spawn(Vec3(50, 0, 50));
  Frames(1);
  // The car: a 1.6 x 1 x 3 box at (0, 0.5, -30).
  struct Case {
    const char* what;
    Vec3 from, dir;
    float length;
    bool quick;  // what the quick test must say
  } cases[] = {
      {"straight at it", Vec3(0, 0.5f, 0), Vec3(0, 0, -1), 9999, true},
      {"passing 1 m wide of its side", Vec3(1.8f, 0.5f, 0), Vec3(0, 0, -1), 9999, false},
      {"grazing its side", Vec3(0.82f, 0.5f, 0), Vec3(0, 0, -1), 9999, true},
      {"passing over its roof", Vec3(0, 1.3f, 0), Vec3(0, 0, -1), 9999, false},
      {"pointing away", Vec3(0, 0.5f, 0), Vec3(0, 0, 1), 9999, false},
      {"stopping short of it", Vec3(0, 0.5f, 0), Vec3(0, 0, -1), 28, false},
      {"reaching its front", Vec3(0, 0.5f, 0), Vec3(0, 0, -1), 28.6f, true},
      {"from inside it", Vec3(0, 0.5f, -30), Vec3(1, 0, 0), 9999, true},
      {"diagonally at its corner", Vec3(10.7f, 0.5f, -20), Math::Normalized(Vec3(-10, 0, -10)), 9999, true},
      {"diagonally past its corner", Vec3(14, 0.5f, -20), Math::Normalized(Vec3(-10, 0, -10)), 9999, false},
      {"straight down onto it", Vec3(0, 5, -30), Vec3(0, -1, 0), 9999, true},
      {"straight down beside it", Vec3(2, 5, -30), Vec3(0, -1, 0), 9999, false},
  };
  for (const Case& c : cases) {
    const bool quick = z->RayMayReachPlayer(c.from, c.dir, c.length);
    const bool ray = physics.Raycast(c.from, c.dir, c.length, LayersManager::LAYER_MASK_PLAYER);
    EXPECT_EQ(quick, c.quick) << c.what;
    EXPECT_TRUE(quick || !ray) << c.what << ": the ray meets the car";
  }
}

TEST_F(ZombieScene, AnObstacleRayAnsweredWithoutCastingAgreesWithTheRay) {
  // Walkers' obstacle rays that lie in a box known to hold nothing on the
  // obstacle layers are answered without casting. Whatever joins, leaves or
  // moves in between, every answer must be the ray's, in the same frame.
  auto& physics = w.System<PhysicsWorld>();
  auto cast = [&](ZombieSmall* z) { return CastObstacleRay(z); };
  auto block = [&](const Vec3& at, int layer, bool trigger = false) { return Block(at, layer, trigger); };
  ZombieSmall* a = Spawn(Vec3(0, 0, 0));
  ZombieSmall* b = Spawn(Vec3(1.5f, 0, 0));
  ZombieSmall* c = Spawn(Vec3(0, 0, 5));
  ZombieSmall* d = Spawn(Vec3(20, 0, 0));
  Frames(2);
  GameObject* crate = nullptr;
  GameObject* barrel = nullptr;
  struct Step {
    const char* what;
    std::function<void()> change;
    ZombieSmall* z;
    Vec3 dir;
    bool hit;
  } steps[] = {
      {"nothing near", [] {}, a, Vec3(1, 0, 0), false},
      {"near the last one, in the same frame", [] {}, b, Vec3(1, 0, 0), false},
      {"a crate joins in front of it in the same frame",
       [&] { crate = block(Vec3(2.1f, 0.9f, 0), LayersManager::LAYER_INDEX_ENVIRONMENT_STATIC); }, b,
       Vec3(1, 0, 0), true},
      {"beside the crate, looking away", [] {}, a, Vec3(-1, 0, 0), false},
      {"a crate just beyond the ray's reach",
       [&] { block(Vec3(0.8f, 0.9f, 5), LayersManager::LAYER_INDEX_ENVIRONMENT_CRASH); }, c, Vec3(1, 0, 0), false},
      {"the same crate ahead, within reach", [&] { c->transform()->SetPosition(Vec3(0.2f, 0, 5)); Frames(1); }, c,
       Vec3(1, 0, 0), true},
      {"a no-walk trigger ahead, triggers not hit",
       [&] {
         physics.SetQueriesHitTriggers(false);
         block(Vec3(20.5f, 0.9f, 0), LayersManager::LAYER_INDEX_NO_WALK, true);
       },
       d, Vec3(1, 0, 0), false},
      {"triggers hit again, in the same frame", [&] { physics.SetQueriesHitTriggers(true); }, d, Vec3(1, 0, 0),
       true},
      {"the crate gone", [&] {
         w.Destroy(crate);
         Frames(1);
       },
       b, Vec3(1, 0, 0), false},
      {"a barrel rolls into the way",
       [&] {
         barrel = RollingBarrel(20);
         for (int i = 0; i < 12; ++i) {  // it crosses a's ray: each frame the answer is the ray's
           Frames(1);
           a->SetDirection(Vec3(1, 0, 0));
           const bool got = a->isObstacle();
           ASSERT_EQ(got, cast(a)) << "frame " << i << ", the barrel at z " << barrel->transform()->position().z;
         }
         barrel->GetComponent<Rigidbody>()->SetVelocity(Vec3(0));
         barrel->transform()->SetPosition(Vec3(0.5f, 0.9f, 0));
         Frames(1);
       },
       a, Vec3(1, 0, 0), true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    s.z->SetDirection(s.dir);
    const bool got = s.z->isObstacle();  // first: it must apply pending changes itself
    const bool ray = cast(s.z);
    EXPECT_EQ(ray, s.hit);
    EXPECT_EQ(got, ray);
  }
}

TEST_F(ZombieScene, ObstacleBoxesKeptAcrossFramesAgreeWithTheRay) {
  // Boxes known to hold nothing on the obstacle layers are kept from frame to
  // frame (here always, not only where many are made) while nothing on those
  // layers joins, leaves, moves or changes whether rays see it. Whatever else
  // moves, every answer must be the ray's.
  w.System<Vantor::Game::Enemy::Zombie::ClearWays>().SetKeepFrom(0);
  w.System<PhysicsWorld>().SetQueriesHitTriggers(false);
  auto cast = [&](ZombieSmall* z) { return CastObstacleRay(z); };
  auto block = [&](const Vec3& at, int layer, bool trigger) { return Block(at, layer, trigger); };
  ZombieSmall* a = Spawn(Vec3(0, 0, 0));
  ZombieSmall* other = Spawn(Vec3(-1.5f, 0, 0.5f));
  GameObject* wall = block(Vec3(0, 0.9f, 30), LayersManager::LAYER_INDEX_ENVIRONMENT_STATIC, false);
  GameObject* gate = block(Vec3(0, 0.9f, -30), LayersManager::LAYER_INDEX_NO_WALK, true);
  GameObject* prop = block(Vec3(30, 0.9f, 0), LayersManager::LAYER_INDEX_DEFAULT, false);
  Frames(2);
  GameObject* barrel = nullptr;
  const Vec3 ahead(0.5f, 0.9f, 0);  // within the reach of a's ray along +x
  struct Step {
    const char* what;
    std::function<void()> change;
    bool hit;
  } steps[] = {
      {"nothing near", [] {}, false},
      {"the car and another zombie move, frames pass", [&] {
         MoveCar(Vec3(3, 0.5f, 8));
         other->transform()->SetPosition(Vec3(-1, 0, -0.5f));
         Frames(3);
       }, false},
      {"a wall slides into the way", [&] {
         wall->transform()->SetPosition(ahead);
         Frames(1);
       }, true},
      {"and out again", [&] {
         wall->transform()->SetPosition(Vec3(0, 0.9f, 30));
         Frames(1);
       }, false},
      {"a trigger the rays do not see stands in the way", [&] {
         gate->transform()->SetPosition(ahead);
         Frames(1);
       }, false},
      {"it stops being a trigger", [&] {
         gate->GetComponent<BoxCollider>()->SetIsTrigger(false);
         Frames(1);
       }, true},
      {"it goes", [&] {
         w.Destroy(gate);
         Frames(1);
       }, false},
      {"something off the obstacle layers stands in the way", [&] {
         prop->transform()->SetPosition(ahead);
         Frames(1);
       }, false},
      {"it joins a crashable layer", [&] {
         prop->SetLayer(LayersManager::LAYER_INDEX_ENVIRONMENT_CRASH);
         Frames(1);
       }, true},
      {"and leaves it", [&] {
         prop->SetLayer(LayersManager::LAYER_INDEX_DEFAULT);
         Frames(1);
       }, false},
      {"a barrel rolls through", [&] {
         barrel = RollingBarrel(10);
         for (int i = 0; i < 40; ++i) {  // before, across and past a's ray: each frame the answer is the ray's
           Frames(1);
           a->SetDirection(Vec3(1, 0, 0));
           const bool got = a->isObstacle();
           ASSERT_EQ(got, cast(a)) << "frame " << i << ", the barrel at z " << barrel->transform()->position().z;
         }
       }, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    a->SetDirection(Vec3(1, 0, 0));
    const bool got = a->isObstacle();  // first: it must apply pending changes itself
    const bool ray = cast(a);
    EXPECT_EQ(ray, s.hit);
    EXPECT_EQ(got, ray);
  }
}

TEST_F(ZombieScene, AFarStandingZombieReactsInTheFrameSomethingReachesIt) {
  // Posing off: a far standing zombie's frames are played without resuming
  // its routine, and whatever the routine would see must end them at once.
  w.System<AnimationSystem>().SetPosing(false);
  using Vantor::State::StateMethod;
  using State = BoolRoutine (ZombieSmall::*)();
  struct Case {
    const char* what;
    std::function<void(ZombieSmall*, const Vec3&)> event;
    State state;
    int frames = 1;
    bool asleep = true;  // no crate of an earlier case on the car's layer spans it
  };
  const std::vector<Case> cases = {
      {"a hit", [](ZombieSmall* z, const Vec3&) { z->OnHit(Vec3(1, 0, 0), 0.5f, 1, BulletType::normal); },
       &ZombieSmall::StGunHit},
      {"the car passing out of sight", [&](ZombieSmall*, const Vec3& at) { MoveCar(at + Vec3(20, 0.5f, 0)); },
       &ZombieSmall::StIdle},
      {"the car within sight", [&](ZombieSmall*, const Vec3& at) { MoveCar(at + Vec3(0, 0.5f, 4)); },
       &ZombieSmall::StGotoTheCar},
      {"moved near the car", [&](ZombieSmall* z, const Vec3&) {
         z->transform()->SetPosition(carObj->transform()->position() + Vec3(3, -0.5f, 0));
       }, &ZombieSmall::StGotoTheCar},
      {"something else on the car's layer touching it", [&](ZombieSmall*, const Vec3& at) {
         GameObject* g = w.CreateGameObject("crate");
         g->SetLayer(LayersManager::LAYER_INDEX_PLAYER);
         g->transform()->SetPosition(at + Vec3(0, 0.5f, 0.6f));
         g->AddComponent<BoxCollider>();
       }, &ZombieSmall::StHitMe},
      {"the car touching it", [&](ZombieSmall*, const Vec3& at) { MoveCar(at + Vec3(0, 0.5f, 1.6f)); },
       &ZombieSmall::StHitMe, 1, false},
      {"its machine advanced by someone else", [&](ZombieSmall* z, const Vec3& at) {
         MoveCar(at + Vec3(0, 0.5f, 1.6f));
         w.System<PhysicsWorld>().SyncTransforms();
         z->states->Update();  // hands over to StHitMe
         MoveCar(at + Vec3(0, 0.5f, -70));
       }, &ZombieSmall::StDie, 2, false},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const Vec3 at(60.f * static_cast<float>(i), 0, 40);  // apart from the other cases' zombies
    MoveCar(at + Vec3(0, 0.5f, -70));
    ZombieSmall* z = Spawn(at);
    Frames(5);
    ASSERT_TRUE(z->isResting()) << c.what;
    ASSERT_EQ(z->asleep(), c.asleep) << c.what << ": far from the car it gets no Update";
    c.event(z, at);
    Frames(c.frames);
    EXPECT_TRUE(*z->states == StateMethod(z, c.state)) << c.what;
    Vec3 toCar = carObj->transform()->position() - z->transform()->position();
    if (c.state == &ZombieSmall::StIdle) {
      EXPECT_EQ(z->Direction(), Math::Normalized(Vec3(toCar.x, 0, toCar.z))) << c.what;
    }
  }
}

// A sleeping zombie is woken by the car's approach in time: it starts walking
// in the very frame the car first comes within sight, as an awake one does,
// whether the car comes straight at it, along a diagonal or passes it by.
TEST_F(ZombieScene, ASleepingZombieWalksInTheFrameTheApproachingCarComesWithinSight) {
  w.System<AnimationSystem>().SetPosing(false);
  using Vantor::State::StateMethod;
  struct Case {
    const char* what;
    Vec3 start, step;  // the car's, from the zombie, and its move each frame
  } cases[] = {
      {"straight at it", Vec3(0.3f, 0.5f, -60), Vec3(0, 0, 0.37f)},
      {"along a diagonal", Vec3(-42, 0.5f, -42), Vec3(0.26f, 0, 0.26f)},
      {"passing it by, 4.7 m to its side", Vec3(4.7f, 0.5f, -60), Vec3(0, 0, 0.37f)},
      {"passing it by diagonally", Vec3(-45, 0.5f, -38), Vec3(0.26f, 0, 0.26f)},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const Vec3 at(200.f * static_cast<float>(i), 0, 40);  // apart from the other cases' zombies
    MoveCar(at + c.start);
    ZombieSmall* z = Spawn(at);
    Frames(4);
    int sleptFrames = 0;
    bool seen = false;
    for (int f = 0; f < 400 && !seen; ++f) {
      const Vec3 car = at + c.start + c.step * static_cast<float>(f);
      MoveCar(car);
      seen = Math::Distance(car, z->transform()->position()) < z->eyeRadius;
      sleptFrames += z->asleep() ? 1 : 0;
      Frames(1);
      ASSERT_EQ(*z->states == StateMethod(z, &ZombieSmall::StGotoTheCar), seen) << "frame " << f;
    }
    EXPECT_TRUE(seen) << "the car came within sight";
    EXPECT_GT(sleptFrames, 100) << "it slept while the car was far";
    MoveCar(at + Vec3(0, 0.5f, -200));  // away, before the next case
    Frames(1);
  }
}

TEST_F(ZombieScene, CarContactBeatsAPendingHitAndDeathIsReportedTwoFramesLater) {
  int reported = 0;
  GameObject* hud = w.CreateUnderConstruction("hud");
  auto* ans = hud->AddComponent<MsgEvtAnswer>();
  ans->_sender = &hitMsg;
  ans->onMsgEventInt.AddListener([&](int v) { reported += v; });
  w.FinishConstruction(hud);
  Ref<ZombieSmall> z = Spawn(Vec3(0, 0, 0));
  Frames(3);
  MoveCar(Vec3(0, 0.5f, 1.6f));  // touching
  z->OnHit(Vec3(1, 0, 0), 0.5f, 1, BulletType::laser);
  Frames(2);
  EXPECT_EQ(CountNamed("doll"), 1);  // StHitMe's doll: the laser would leave none
  Frames(1);
  EXPECT_TRUE(z);  // two more frames after the doll's
  Frames(1);
  EXPECT_FALSE(z);
  EXPECT_EQ(reported, 1);
}

TEST_F(ZombieScene, LaserLeavesNoDollAndDoesNotCountTowardsACoin) {
  ZombieSmall* z = Spawn(Vec3(0, 0, 0));
  Frames(3);
  z->OnHit(Vec3(1, 0, 0), 0.5f, 1, BulletType::laser);
  Frames(4);
  EXPECT_EQ(CountNamed("doll"), 0);
  EXPECT_EQ(ZombieEnemy::countHitForCoin, 3);
}

TEST_F(ZombieScene, ThirdKillThrowsTheCoinAfterItsWait) {
  for (int i = 0; i < 3; ++i) {
    ZombieSmall* z = Spawn(Vec3(static_cast<float>(i) * 5.f, 0, 0));
    Frames(3);
    z->OnHit(Vec3(1, 0, 0), 0.5f, 1, BulletType::explo);  // wait 0.5 s
    Frames(40);
  }
  EXPECT_GE(ZombieEnemy::countHitForCoin, 4);
  EXPECT_LE(ZombieEnemy::countHitForCoin, 6);
  EXPECT_EQ(CountNamed("coin"), 1);
  Frames(110);
  EXPECT_EQ(CountNamed("coin"), 0);  // gone after 2 s
}

TEST_F(ZombieScene, QuickKillsThrowOneCoin) {
  std::vector<ZombieSmall*> zs;
  for (int i = 0; i < 4; ++i) zs.push_back(Spawn(Vec3(static_cast<float>(i) * 5.f, 0, 0)));
  Frames(3);
  for (auto* z : zs) z->OnHit(Vec3(1, 0, 0), 0.5f, 1, BulletType::fire);
  Frames(40);
  EXPECT_EQ(CountNamed("coin"), 1);
}

TEST_F(ZombieScene, WalksAtANearCarAndGivesUpAfterTwoSecondsOutOfSight) {
  ZombieSmall* z = Spawn(Vec3(0, 0, 0));
  z->eyeRadius = 8;
  MoveCar(Vec3(0, 0.5f, 6));
  Frames(5);
  ASSERT_TRUE(*z->states == Vantor::State::StateMethod(z, &ZombieSmall::StGotoTheCar));
  EXPECT_GT(z->currentSpeed, 0.f);
  EXPECT_GT(z->Direction().z, 0.99f);
  MoveCar(Vec3(0, 0.5f, 60));  // out of sight for 1.9 s, then back
  Frames(95);
  EXPECT_TRUE(*z->states == Vantor::State::StateMethod(z, &ZombieSmall::StGotoTheCar));
  MoveCar(z->transform()->position() + Vec3(0, 0.5f, 6));
  Frames(2);
  MoveCar(Vec3(0, 0.5f, 80));
  Frames(102);
  EXPECT_TRUE(*z->states == Vantor::State::StateMethod(z, &ZombieSmall::StIdle));
  EXPECT_FLOAT_EQ(z->currentSpeed, 0.f);
}

TEST_F(ZombieScene, AnObstacleAheadStopsTheWalk) {
  ZombieSmall* z = Spawn(Vec3(0, 0, 0));
  z->eyeRadius = 20;
  GameObject* wall = w.CreateUnderConstruction("wall");
  wall->SetLayer(LayersManager::LAYER_INDEX_ENVIRONMENT_STATIC);
  wall->transform()->SetPosition(Vec3(0, 1, 0.7f));
  wall->AddComponent<BoxCollider>()->SetSize(Vec3(4, 2, 0.2f));
  w.FinishConstruction(wall);
  MoveCar(Vec3(0, 0.5f, 10));
  Frames(10);
  EXPECT_TRUE(*z->states == Vantor::State::StateMethod(z, &ZombieSmall::StIdle));
  EXPECT_FLOAT_EQ(z->currentSpeed, 0.f);
}

TEST_F(ZombieScene, DeployerWaitsThenKeepsAtMostItsMaximumAndSkipsForbiddenSpots) {
  ForbiddenHalfRing(LayersManager::LAYER_INDEX_NO_ZOMBIE_AREA);
  DeplayZombie* dep = Deployer({zombie->GetComponent<ZombieEnemy>()}, 6);
  Frames(149);  // 2.98 s
  EXPECT_EQ(dep->liveCount(), 0u);
  Frames(3);
  EXPECT_GT(dep->liveCount(), 0u);
  Frames(200);
  EXPECT_EQ(dep->liveCount(), 6u);
  for (auto& z : dep->zombiesPut) {
    EXPECT_LT(z->transform()->position().z, 40.f + 1e-3f);
    float r = Math::Distance(z->transform()->position(), Vec3(50, 0, 40));
    EXPECT_GE(r, 5.f - 1e-3f);
    EXPECT_LE(r, 10.f + 1e-3f);
  }
  // A death frees a place, refilled within a few top-up attempts.
  dep->zombiesPut.front()->OnHit(Vec3(1, 0, 0), 0.5f, 1, BulletType::laser);
  Frames(4);
  EXPECT_EQ(dep->liveCount(), 5u);
  Frames(60);
  EXPECT_EQ(dep->liveCount(), 6u);
}

// A spot on a no-zombie area, a static building or a crashable prop is
// refused: each layer covers the half of the ring with z > 40.
TEST_F(ZombieScene, DeployerRefusesSpotsOnEachForbiddenLayer) {
  for (int layer : {LayersManager::LAYER_INDEX_NO_ZOMBIE_AREA, LayersManager::LAYER_INDEX_ENVIRONMENT_STATIC,
                    LayersManager::LAYER_INDEX_ENVIRONMENT_CRASH}) {
    GameObject* area = ForbiddenHalfRing(layer);
    DeplayZombie* dep = Deployer({zombie->GetComponent<ZombieEnemy>()}, 100);
    Frames(1);
    for (int i = 0; i < 60; ++i) dep->PutNewZombie();
    EXPECT_GT(dep->liveCount(), 10u) << layer;
    EXPECT_LT(dep->liveCount(), 50u) << layer;
    for (auto& z : dep->zombiesPut) EXPECT_LT(z->transform()->position().z, 40.f + 1e-3f) << layer;
    for (auto& z : dep->zombiesPut) w.DestroyImmediate(z->gameObject());
    w.DestroyImmediate(dep->gameObject());
    w.DestroyImmediate(area);
    Frames(1);
  }
}

// One attempt per seed, replayed from the same seed: the angle, then the
// distance, then (only for a spot that is not refused) the template.
TEST_F(ZombieScene, DeployerDrawsTheSpotBeforeTheTemplateAndNothingMoreForARefusedSpot) {
  ForbiddenHalfRing(LayersManager::LAYER_INDEX_NO_ZOMBIE_AREA);
  GameObject* other = w.CreateTemplate("zombieB");
  auto* zb = other->AddComponent<ZombieSmall>();
  zb->dieDoll = zb->exploDoll = zb->cutDoll = zb->fireDoll = doll;
  DeplayZombie* dep = Deployer({zombie->GetComponent<ZombieEnemy>(), zb}, 100);
  Frames(1);
  using Vantor::Game::Utils;
  int refused = 0, placed = 0;
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    Utils::SeedForRun(seed);
    const size_t before = dep->zombiesPut.size();
    dep->PutNewZombie();
    const float afterAttempt = Utils::RandomRange(0.f, 1.f);
    Utils::SeedForRun(seed);
    const int angle = Utils::RandomRange(-360, 360);
    const float distance = Utils::RandomRange(5.f, 10.f);
    const Vec3 spot =
        Math::AngleAxis(static_cast<float>(angle), Math::Up) * (Math::Forward * distance) + Vec3(50, 0, 40);
    const float third = Utils::RandomRange(0.f, 1.f);
    const float heading = Utils::RandomRange(-180.f, 180.f);  // MakeRandomRotation on the new zombie
    const float fifth = Utils::RandomRange(0.f, 1.f);
    if (spot.z > 40.5f) {
      ++refused;
      EXPECT_EQ(dep->zombiesPut.size(), before) << seed;
      EXPECT_EQ(afterAttempt, third) << "a refused spot spends no further draw; seed " << seed;
    } else if (spot.z < 39.5f) {
      ++placed;
      ASSERT_EQ(dep->zombiesPut.size(), before + 1) << seed;
      const int index = static_cast<int>(std::nearbyint(third));  // RandomRange(0, 1) from the same draw
      GameObject* made = dep->zombiesPut.back()->gameObject();
      EXPECT_EQ(made->name(), index == 0 ? "zombie" : "zombieB") << seed;
      EXPECT_NEAR(Math::Distance(made->transform()->position(), spot), 0.f, 1e-3f) << seed;
      const Quat turn = Math::AngleAxis(heading, Math::Up);
      EXPECT_LT(Math::Distance(dep->zombiesPut.back()->Direction(), turn * Math::Forward), 1e-4f) << seed;
      if (Transform* sprite = made->transform()->Find("sprite")) {  // the second template has none
        EXPECT_LT(Math::Angle(sprite->localRotation(), turn), 0.01f) << seed;
      }
      EXPECT_EQ(afterAttempt, fifth) << "a placed spot spends four draws; seed " << seed;
    }
  }
  EXPECT_GT(refused, 3);
  EXPECT_GT(placed, 3);
}

TEST_F(ZombieScene, DirectionStaysOnTheGroundAndNoCarMeansNoContact) {
  ZombieSmall* z = Spawn(Vec3(0, 0, 0));
  z->SetDirection(Vec3(1, 5, 0));
  EXPECT_EQ(z->Direction(), Vec3(1, 0, 0));
  w.DestroyImmediate(carObj);
  EXPECT_EQ(z->Guy(), nullptr);
  EXPECT_FALSE(z->IsNearCar());
  EXPECT_FALSE(z->IsHitMe());
}

// The thrown body's strength by the angle between the hit and the zombie's
// back: below 30 degrees all of it, then 0.4 below 65, 0.2 below 95 and 0.05
// beyond; the lift is always 0.6 of the unscaled power.
TEST_F(ZombieScene, ThrownBodiesKeepAShareOfThePowerByTheAngleOfTheHit) {
  ZombieSmall* z = Spawn(Vec3(0, 0, 0));
  Frames(3);
  z->SetDirection(Vec3(0, 0, 1));
  const struct {
    float angle, share;
  } cases[] = {{0, 1}, {29, 1}, {31, 0.4f}, {64, 0.4f}, {66, 0.2f}, {94, 0.2f}, {96, 0.05f}, {180, 0.05f}};
  std::set<GameObject*> seen;
  for (const auto& c : cases) {
    const Vec3 hitDir = Math::AngleAxis(c.angle, Math::Up) * Vec3(0, 0, -1);
    z->ShowDieDoll(hitDir, 10);
    GameObject* made = nullptr;
    for (GameObject* g : w.AllGameObjects())
      if (g->name() == "doll" && !g->transform()->parent() && seen.insert(g).second) made = g;
    ASSERT_NE(made, nullptr) << c.angle;
    Vec3 v = made->transform()->Find("Bip01 Pelvis")->gameObject()->GetComponent<Rigidbody>()->Velocity();
    EXPECT_NEAR(v.y, 6.f, 1e-3f) << c.angle;
    EXPECT_NEAR(v.x, 0.f, 1e-3f) << c.angle;  // thrown backwards, along -Direction
    const float factor = -v.z / (10 * c.share);
    EXPECT_GE(factor, 0.98f - 1e-4f) << c.angle;
    EXPECT_LE(factor, 1.2f + 1e-4f) << c.angle;
  }
}

// Run down by the car: the car hears of it (its strike count for the run's
// achievements goes up), and of two hits before the zombie reacts only the
// second is used.
TEST_F(ZombieScene, TheCarHearsOfAStrikeAndOnlyTheLastOfTwoPendingHitsCounts) {
  PlayerPrefs::UseMemory();
  Vantor::Game::Preferences::PrefDatasSocialCenter social;
  car->_prefSocial = &social;
  social.ResetHitAndTime();
  Ref<ZombieSmall> z = Spawn(Vec3(0, 0, 0));
  Frames(3);
  MoveCar(Vec3(0, 0.5f, 1.6f));
  Frames(2);
  EXPECT_EQ(social.countHitNoDie, 1);
  Frames(3);
  EXPECT_FALSE(z);
  car->_prefSocial = nullptr;

  MoveCar(Vec3(0, 0.5f, -30));
  ZombieSmall* other = Spawn(Vec3(5, 0, 0));
  Frames(3);
  other->OnHit(Vec3(1, 0, 0), 0.5f, 1, BulletType::laser);
  other->OnHit(Vec3(0, 0, 1), 0.5f, 1, BulletType::laser);
  Frames(2);
  EXPECT_EQ(other->Direction(), Vec3(0, 0, -1));  // turned to face the second shot
}

// The first wave waits until every PuttRandomly and every SimplePlacer
// reports that it is done (here: a placer held back until it is enabled).
TEST_F(ZombieScene, DeployerWaitsForEachKindOfPlacer) {
  for (bool putter : {true, false}) {
    World fresh;
    LogCapture quietFresh;
    GameObject* tpl = fresh.CreateTemplate("z");
    tpl->AddComponent<ZombieSmall>();
    GameObject* placerObj = fresh.CreateUnderConstruction("placer");
    Behaviour* placer = putter ? static_cast<Behaviour*>(placerObj->AddComponent<Vantor::Game::PuttRandomly::PuttRandomly>())
                               : placerObj->AddComponent<Vantor::Game::SimplePlacer::SimplePlacer>();
    placer->SetEnabled(false);
    fresh.FinishConstruction(placerObj);
    GameObject* d = fresh.CreateUnderConstruction("deployer");
    auto* dep = d->AddComponent<DeplayZombie>();
    dep->zombies.emplace_back(tpl->GetComponent<ZombieEnemy>());
    dep->maxZombiesPut = 3;
    fresh.FinishConstruction(d);
    for (int i = 0; i < 300; ++i) fresh.Frame(0.02f);  // 6 s
    EXPECT_EQ(dep->liveCount(), 0u) << (putter ? "PuttRandomly" : "SimplePlacer");
    placer->SetEnabled(true);
    for (int i = 0; i < 210; ++i) fresh.Frame(0.02f);  // the next look says done, 2 s on the wave
    EXPECT_EQ(dep->liveCount(), 3u) << (putter ? "PuttRandomly" : "SimplePlacer");
  }
}

// Sight is strictly inside eyeRadius.
TEST_F(ZombieScene, TheCarIsNearOnlyStrictlyInsideTheEyeRadius) {
  ZombieSmall* z = Spawn(Vec3(0, 0, 0));
  for (auto [d, near] : {std::pair{4.999f, true}, std::pair{5.f, false}, std::pair{5.001f, false}}) {
    MoveCar(Vec3(0, 0, d));
    EXPECT_EQ(z->IsNearCar(), near) << d;
  }
}

// The obstacle ray: nine tenths of the capsule's centre height, 2.2 radii
// long (0.66 here), against static, crashable and no-walk layers only.
TEST_F(ZombieScene, TheObstacleRayFindsOnlyItsLayersWithinItsReach) {
  struct Case {
    int layer;
    float face;  // distance of the box's near face ahead of the zombie
    float top;   // height of the box's top
    bool obstacle;
  };
  const Case cases[] = {
      {LayersManager::LAYER_INDEX_ENVIRONMENT_STATIC, 0.6f, 2, true},
      {LayersManager::LAYER_INDEX_ENVIRONMENT_STATIC, 0.7f, 2, false},  // beyond 0.66
      {LayersManager::LAYER_INDEX_ENVIRONMENT_CRASH, 0.6f, 2, true},
      {LayersManager::LAYER_INDEX_NO_WALK, 0.6f, 2, true},
      {LayersManager::LAYER_INDEX_ENEMY, 0.6f, 2, false},
      {LayersManager::LAYER_INDEX_GIFT, 0.6f, 2, false},
      {LayersManager::LAYER_INDEX_ENVIRONMENT_STATIC, 0.6f, 0.78f, false},  // under the ray at 0.81
  };
  ZombieSmall* z = Spawn(Vec3(0, 0, 0));
  z->SetDirection(Vec3(0, 0, 1));
  for (const Case& c : cases) {
    GameObject* box = w.CreateGameObject("box");
    box->SetLayer(c.layer);
    box->transform()->SetPosition(Vec3(0, c.top / 2, c.face + 0.5f));
    box->AddComponent<BoxCollider>()->SetSize(Vec3(2, c.top, 1));
    w.System<PhysicsWorld>().SyncTransforms();
    EXPECT_EQ(z->isObstacle(), c.obstacle) << "layer " << c.layer << " at " << c.face << " top " << c.top;
    w.DestroyImmediate(box);
  }
}

// Each walk draws its own factor of 0.75 to 1.25 on moveSpeed, and every
// physics step moves the zombie by that speed along its heading.
TEST_F(ZombieScene, WalkersMoveAtTheirOwnShareOfMoveSpeed) {
  std::vector<ZombieSmall*> zs;
  for (int i = 0; i < 4; ++i) {
    zs.push_back(Spawn(Vec3(static_cast<float>(i) * 3.f, 0, 0)));
    zs.back()->eyeRadius = 40;
  }
  MoveCar(Vec3(4.5f, 0.5f, 30));
  Frames(4);
  std::set<float> speeds;
  for (ZombieSmall* z : zs) {
    ASSERT_TRUE(*z->states == Vantor::State::StateMethod(z, &ZombieSmall::StGotoTheCar));
    EXPECT_GE(z->currentSpeed, 0.75f * 2 - 1e-5f);
    EXPECT_LE(z->currentSpeed, 1.25f * 2 + 1e-5f);
    speeds.insert(z->currentSpeed);
    const Vec3 from = z->transform()->position();
    const Vec3 heading = z->Direction();
    Frames(1);
    EXPECT_LT(Math::Distance(z->transform()->position(), from + heading * (z->currentSpeed * 0.02f)), 1e-4f);
  }
  EXPECT_GT(speeds.size(), 1u);  // not one fixed speed
}

// Every zombie hangs under one shared container, made again once it is gone.
TEST_F(ZombieScene, ZombiesShareOneContainerThatIsMadeAgainWhenMissing) {
  ZombieSmall* a = Spawn(Vec3(0, 0, 0));
  ZombieSmall* b = Spawn(Vec3(3, 0, 0));
  Transform* root = a->transform()->parent();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->gameObject()->name(), "enemy root container");
  EXPECT_EQ(root->parent(), nullptr);
  EXPECT_EQ(b->transform()->parent(), root);
  EXPECT_EQ(a->transform()->position(), Vec3(0, 0, 0));
  w.DestroyImmediate(root->gameObject());  // as a level load does
  ZombieSmall* c = Spawn(Vec3(0, 0, 5));
  ASSERT_NE(c->transform()->parent(), nullptr);
  EXPECT_EQ(c->transform()->parent()->gameObject()->name(), "enemy root container");
}

// The kill counts at once; after the wait, the coin appears one unit above
// the body, thrown up and spinning about the vertical axis.
TEST_F(ZombieScene, TheCoinIsCountedAtOnceAndThrownUpSpinningFromAboveTheBody) {
  ZombieEnemy::countHitForCoin = 1;
  ZombieSmall* z = Spawn(Vec3(3, 0, 2));
  Frames(3);
  z->OnHit(Vec3(1, 0, 0), 0.5f, 1, BulletType::explo);  // the body is the doll's root; wait 0.5 s
  Frames(2);
  ASSERT_EQ(CountNamed("doll"), 1);
  EXPECT_EQ(ZombieEnemy::countHitForCoin, 0);  // counted before the wait
  GameObject* c = nullptr;
  for (int i = 0; i < 40 && !c; ++i) {
    Frames(1);
    for (GameObject* g : w.AllGameObjects())
      if (g->name() == "coin") c = g;
  }
  ASSERT_NE(c, nullptr);
  EXPECT_LT(Math::Distance(c->transform()->position(), Vec3(3, 1, 2)), 1e-4f);
  auto* rb = c->GetComponent<Rigidbody>();
  EXPECT_GE(rb->Velocity().y, 2 * 10.f - 1e-3f);  // forceUp 2
  EXPECT_LE(rb->Velocity().y, 2 * 15.f + 1e-3f);
  EXPECT_GE(rb->AngularVelocity().y, 3.f - 1e-3f);  // forceRot 1
  EXPECT_LE(rb->AngularVelocity().y, 10.f + 1e-3f);
  EXPECT_NEAR(rb->AngularVelocity().x, 0, 1e-4f);
}

// With the car out of sight an idle zombie keeps turning to face it.
TEST_F(ZombieScene, AnIdleZombieStandsTurnedTowardsTheCar) {
  ZombieSmall* z = Spawn(Vec3(0, 0, 0));
  for (float x : {40.f, -40.f}) {
    MoveCar(Vec3(x, 0.5f, 0));
    Frames(3);
    ASSERT_TRUE(*z->states == Vantor::State::StateMethod(z, &ZombieSmall::StIdle));
    EXPECT_NEAR(z->Direction().x, x > 0 ? 1 : -1, 1e-4f) << x;
    EXPECT_NEAR(z->sprite->forward().x, x > 0 ? 1 : -1, 1e-4f) << x;
  }
}

// The shared kill counter starts at 3 in a fresh program: looked at in a
// child process, since the tests here set it.
TEST(ZombieCoinCounterDeathTest, StartsAtThreeInAFreshProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(ZombieEnemy::countHitForCoin == 3 ? 0 : 1), ::testing::ExitedWithCode(0), "");
}
