/*
 * Drives the effect components through a World in frames of 0.02 s and checks what they leave
 * behind: recorded hits, velocities, kill flags, and objects spawned or removed. The shared
 * fixture sets the random seed before its tests and offers helpers that place units, loose bodies,
 * blasts and a car that is switched off. Effects with settings are mostly filled in under
 * construction and then finished, because some of them act as soon as they are enabled. Timed
 * checks count frames, so 25 frames make 0.5 s, and they usually stop a little before and a little
 * after the limit.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/Fx/FXWave.h"
#include "vantor/Game/Fx/FxExplo.h"
#include "vantor/Game/Fx/FxExplosion.h"
#include "vantor/Game/Fx/FxKillTriger.h"
#include "vantor/Game/Fx/FxPush.h"
#include "vantor/Game/Fx/FxPushMany.h"
#include "vantor/Game/Fx/FxSelfDestruct.h"
#include "vantor/Game/Fx/FxShowAchievement.h"
#include "vantor/Game/Fx/Rotate.h"
#include "vantor/Game/LayersManager.h"
#include "vantor/Game/Utils.h"

using namespace engine;
using namespace Vantor::Game::Fx;
using Vantor::Game::LayersManager;
using Vantor::Game::UnitBase;
using BulletType = UnitBase::BulletType;

namespace {
// A unit that records the hits it receives.
class HitRecorder : public UnitBase {
 public:
  using UnitBase::OnHit;
  // Each overload stores zeros for what it was not given, and form tells which one ran, so a force
  // of zero is not mistaken for a hit without force.
  void OnHit(BulletType type) override { hits.push_back({Form::Plain, {}, 0, 0, type}); }
  void OnHit(const Vec3& force, BulletType type) override { hits.push_back({Form::Push, force, 0, 0, type}); }
  void OnHit(const Vec3& direction, float force, int power, BulletType type) override {
    hits.push_back({Form::Damage, direction, force, power, type});
  }
  enum class Form { Plain, Push, Damage };
  struct Hit {
    Form form;
    Vec3 vector;
    float force;
    int power;
    BulletType type;
  };
  std::vector<Hit> hits;
};
const auto kRegRecorder = Register<HitRecorder, UnitBase>("HitRecorder");

// Compares axis by axis, so a failure names the component that is off.
void ExpectVec(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

struct FxScene : ::testing::Test {
  void SetUp() override { Vantor::Game::Utils::SeedForRun(17); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) w.Frame(0.02f);
  }
  // The unit has a collider but no Rigidbody, so a hit shows only in its list and does not move
  // it.
  HitRecorder* Unit(const Vec3& at, int layer, float radius) {
    GameObject* g = w.CreateGameObject("unit");
    g->SetLayer(layer);
    g->transform()->SetPosition(at);
    g->AddComponent<SphereCollider>()->SetRadius(radius);
    return g->AddComponent<HitRecorder>();
  }
  FxExplo* Explo(std::vector<std::string> layers) {
    GameObject* g = w.CreateUnderConstruction("explo");
    auto* e = g->AddComponent<FxExplo>();
    // Set before construction is finished, so the blast has its layers when it starts. No position
    // is given: the blasts sit at the origin.
    e->layers = std::move(layers);
    w.FinishConstruction(g);
    return e;
  }
  // A stand-in car: tagged root with a Car that does not run, one collider below.
  Vantor::Game::Car::Car* StandInCar(const Vec3& at, GameObject** colliderObj = nullptr) {
    GameObject* root = w.CreateUnderConstruction("car");
    root->SetTag("Player");
    root->SetLayer(LayersManager::LAYER_INDEX_PLAYER);
    root->transform()->SetPosition(at);
    // Kinematic, so the car stays where a test puts it and neither gravity nor a push moves it.
    root->AddComponent<Rigidbody>()->isKinematic = true;
    auto* car = root->AddComponent<Vantor::Game::Car::Car>();
    GameObject* c = w.CreateGameObject("ColliderBottom", root->transform());
    c->SetLayer(LayersManager::LAYER_INDEX_PLAYER);
    c->AddComponent<BoxCollider>()->SetSize(Vec3(1.6f, 1, 3));
    w.FinishConstruction(root);
    // The Car gets one enabled frame to set itself up. It is switched off after that, so its own
    // updates do not interfere with the flags that the tests read.
    w.Frame(0.02f);
    car->SetEnabled(false);
    if (colliderObj) *colliderObj = c;
    return car;
  }
  Rigidbody* FreeBody(const Vec3& at, float radius = 0.2f) {
    GameObject* g = w.CreateGameObject("body");
    g->transform()->SetPosition(at);
    g->AddComponent<SphereCollider>()->SetRadius(radius);
    auto* rb = g->AddComponent<Rigidbody>();
    // Without gravity, a change in velocity can only come from the effect under test.
    rb->useGravity = false;
    return rb;
  }
  // Spawned copies carry their template's name. Tests that keep the template alive still expect 0
  // later, so templates must not be among AllGameObjects.
  int CountNamed(const std::string& name) {
    int n = 0;
    for (GameObject* g : w.AllGameObjects())
      if (g->name() == name) ++n;
    return n;
  }

  World w;
  LogCapture quiet;  // the stand-in car's missing parts
};
}  // namespace

// --- FxExplo -----------------------------------------------------------------------

TEST_F(FxScene, ExplosionStrengthFallsWithDistanceAndTurnsToAPullBeyondTheReach) {
  HitRecorder* near = Unit(Vec3(0.3f, 0, 0), LayersManager::LAYER_INDEX_ENEMY, 0.3f);
  // The centre lies beyond 0.725, but with a radius of 0.4 the sphere begins 0.4 from the blast
  // and is still touched.
  HitRecorder* far = Unit(Vec3(0, 0, -0.8f), LayersManager::LAYER_INDEX_ENEMY, 0.4f);
  Explo({"Enemy"});
  Frames(30);
  ASSERT_EQ(near->hits.size(), 1u);
  const auto& h = near->hits[0];
  EXPECT_EQ(h.form, HitRecorder::Form::Damage);
  EXPECT_NEAR(h.force, (0.725f - 0.3f) * 2 * 0.15f, 1e-5f);  // 0.1275
  EXPECT_EQ(h.power, 1);
  EXPECT_EQ(h.type, BulletType::normal);
  ExpectVec(h.vector, Math::Normalized(Vec3(0.3f, 1, 0)));  // away and upwards
  ASSERT_EQ(far->hits.size(), 1u);
  // The same falloff as above with a distance of 0.8: -0.075 x 2 x 0.15 = -0.0225.
  EXPECT_NEAR(far->hits[0].force, (0.725f - 0.8f) * 2 * 0.15f, 1e-5f);  // negative: a pull
}

TEST_F(FxScene, EachLayerGetsItsOwnKindOfHitOncePerBlast) {
  HitRecorder* crash = Unit(Vec3(0.2f, 0, 0), LayersManager::LAYER_INDEX_ENVIRONMENT_CRASH, 0.2f);
  HitRecorder* wall = Unit(Vec3(-0.2f, 0, 0), LayersManager::LAYER_INDEX_ENVIRONMENT_STATIC, 0.2f);
  // As close to the blast as the other two, so only its layer can spare it.
  HitRecorder* outside = Unit(Vec3(0, 0, 0.2f), LayersManager::LAYER_INDEX_GIFT, 0.2f);  // not on the list
  Explo({"Environment_Crash", "Environment_Static"});
  Frames(30);  // the blast lasts 0.5 s: about 25 steps, one hit each
  ASSERT_EQ(crash->hits.size(), 1u);
  EXPECT_EQ(crash->hits[0].form, HitRecorder::Form::Push);
  // The falloff of the Enemy case with 0.25 in place of 0.15: 0.525 x 2 x 0.25 = 0.2625. Here the
  // strength is already multiplied into the vector and not passed separately.
  ExpectVec(crash->hits[0].vector, Math::Normalized(Vec3(0.2f, 1, 0)) * ((0.725f - 0.2f) * 2 * 0.25f));
  EXPECT_EQ(crash->hits[0].type, BulletType::normal);
  ASSERT_EQ(wall->hits.size(), 1u);
  EXPECT_EQ(wall->hits[0].form, HitRecorder::Form::Plain);
  EXPECT_EQ(wall->hits[0].type, BulletType::explo);
  EXPECT_TRUE(outside->hits.empty());
}

TEST_F(FxScene, ExplosionKillsTheCarThroughItsUnitOrThroughAColliderBelowIt) {
  GameObject* part = nullptr;
  auto* car = StandInCar(Vec3(0, 0, 0), &part);
  // The car's own collider has no unit: its parent, the car, is messaged.
  Explo({"Player"});
  Frames(10);  // past timeWait
  EXPECT_TRUE(car->msgKillSomething);
  EXPECT_FALSE(car->msgTriggerKill);

  // A collider on the car's root (the unit itself) is a trigger kill.
  car->msgKillSomething = false;
  // Once detached, this collider no longer has the car above it, so the second blast can reach the
  // car only through the sphere on its root.
  part->transform()->SetParent(nullptr);
  car->gameObject()->AddComponent<SphereCollider>()->SetRadius(0.3f);
  Explo({"Player"});
  Frames(10);
  EXPECT_TRUE(car->msgTriggerKill);
}

TEST_F(FxScene, ExplosionWaitsThenLastsItsTimeAndRemovesItself) {
  HitRecorder* unit = Unit(Vec3(0.2f, 0, 0), LayersManager::LAYER_INDEX_ENEMY, 0.2f);
  FxExplo* e = Explo({"Enemy"});
  // Construction is finished but no frame has run yet, so the longer wait still applies in full.
  e->timeWait = 0.3f;
  Ref<GameObject> obj = e->gameObject();
  Frames(13);  // 0.26 s
  EXPECT_TRUE(unit->hits.empty());
  // 17 frames in all, 0.34 s: just past the wait of 0.3 s.
  Frames(4);
  EXPECT_EQ(unit->hits.size(), 1u);
  Frames(23);  // 0.8 s in all: still within 0.3 + 0.5
  EXPECT_TRUE(obj);
  // 45 frames in all, 0.9 s, past the end at 0.8 s. The Ref can be tested after the object is
  // gone, which a plain pointer could not.
  Frames(5);
  EXPECT_FALSE(obj);
}

// --- FxExplosion ---------------------------------------------------------------------

TEST_F(FxScene, PhysicsPushHappensOnceAfterUpdateTimeUnlessLiveTimeRunsOutFirst) {
  // The rows cover a push that happens, one forestalled because the effect lives only 0.4 s, and
  // one switched off by forceUded.
  struct Case {
    float liveTime;
    bool forceUded;
    bool pushed;
  } cases[] = {{2, true, true}, {0.4f, true, false}, {2, false, false}};
  struct Run {
    Case c;
    Rigidbody* rb;
    Vec3 seen{0};
  };
  std::vector<Run> runs;
  float x = 0;
  for (const Case& c : cases) {  // side by side, far apart
    // Each body stands 0.5 to the right of its effect, so a push must go along x and leave y at 0.
    // The 100 units between rows keep one push from reaching the next body.
    Rigidbody* rb = FreeBody(Vec3(x + 0.5f, 0, 0));
    GameObject* g = w.CreateUnderConstruction("push");
    g->transform()->SetPosition(Vec3(x, 0, 0));
    auto* e = g->AddComponent<FxExplosion>();
    e->liveTime = c.liveTime;
    e->forceUded = c.forceUded;
    w.FinishConstruction(g);
    runs.push_back({c, rb});
    x += 100;
  }
  // Already past the short liveTime of 0.4 s but still before the push, so nothing may have moved.
  Frames(23);  // 0.46 s
  for (Run& r : runs) EXPECT_EQ(r.rb->Velocity(), Vec3(0)) << r.c.liveTime;
  Frames(10);
  for (Run& r : runs) r.seen = r.rb->Velocity();
  // 83 frames in all, 1.66 s. The effect with a liveTime of 2 s is still alive, so a push repeated
  // each frame would have changed the speed by now.
  Frames(50);
  for (Run& r : runs) {
    if (r.c.pushed) {
      EXPECT_GT(r.seen.x, 1.f);
      EXPECT_NEAR(r.seen.y, 0.f, 1e-4f);
      ExpectVec(r.rb->Velocity(), r.seen);  // once: it keeps the speed of that one push
    } else {
      EXPECT_EQ(r.rb->Velocity(), Vec3(0)) << r.c.liveTime << " " << r.c.forceUded;
    }
  }
}

// --- FxPush / FxPushMany -----------------------------------------------------------------

TEST_F(FxScene, PushedObjectSwitchedOffAndOnGoesBackAndIsThrownAgain) {
  GameObject* parent = w.CreateGameObject("debris");
  parent->transform()->SetPosition(Vec3(5, 0, 0));
  GameObject* g = w.CreateUnderConstruction("piece", parent->transform());
  g->transform()->SetLocalPosition(Vec3(0, 1, 0));
  g->AddComponent<SphereCollider>()->SetRadius(0.1f);
  g->AddComponent<Rigidbody>()->useGravity = false;
  auto* p = g->AddComponent<FxPush>();
  p->angle = Vec3(0, 2, 0);
  // Equal ends leave the random draw a single possible result, so the velocity can be checked
  // exactly.
  p->forceRange = {4, 4};
  // Lowest and highest value for x, then y, then z: the spin comes out as (1, 0, -2).
  p->rotateRange = {1, 1, 0, 0, -2, -2};
  w.FinishConstruction(g);
  auto* rb = g->GetComponent<Rigidbody>();
  // angle gives only the direction. Its length of 2 is dropped, so the speed is 4 and not 8.
  ExpectVec(rb->Velocity(), Vec3(0, 4, 0));
  ExpectVec(rb->AngularVelocity(), Vec3(1, 0, -2));
  Frames(25);
  EXPECT_NEAR(g->transform()->position().y, 3.f, 0.05f);  // 0.5 s at 4 units a second

  // The parent is switched, so the piece goes off and on through the hierarchy while its own
  // active flag stays as it was.
  parent->SetActive(false);
  parent->SetActive(true);
  // Back at the parent's (5, 0, 0) plus the local (0, 1, 0). Without the return it would start
  // near y 3, and the height check after the next 25 frames would find it near 5.
  ExpectVec(g->transform()->position(), Vec3(5, 1, 0));
  ExpectVec(rb->Velocity(), Vec3(0, 4, 0));
  Frames(25);
  EXPECT_NEAR(g->transform()->position().y, 3.f, 0.05f);  // 0.5 s at 4 units a second
}

TEST_F(FxScene, RandomDrawsStayWithinTheirRanges) {
  GameObject* g = w.CreateGameObject("p");
  auto* p = g->AddComponent<FxPush>();
  p->angle = Vec3(0, 0, 3);
  p->angleRange = {Vec3(-0.5f, 0, 0), Vec3(0.5f, 0.25f, 0)};
  p->forceRange = {2, 6};
  p->rotateRange = {-1, 1, 3, 4, 0, 0};
  for (int i = 0; i < 200; ++i) {
    Vec3 d = p->RandomDirection();
    EXPECT_NEAR(Math::Magnitude(d), 1.f, 1e-5f);
    // The ratio cancels the scaling to unit length, so it can be held against angleRange directly.
    EXPECT_LE(std::fabs(d.x / d.z), 0.5f + 1e-5f);
    EXPECT_GE(d.y / d.z, -1e-6f);
    EXPECT_LE(d.y / d.z, 0.25f + 1e-5f);
    float f = p->RandomForce();
    EXPECT_GE(f, 2.f);
    EXPECT_LE(f, 6.f);
    Vec3 a = p->RandomAngular();
    EXPECT_GE(a.x, -1.f);
    EXPECT_LE(a.x, 1.f);
    EXPECT_GE(a.y, 3.f);
    EXPECT_LE(a.y, 4.f);
    EXPECT_EQ(a.z, 0.f);
  }
}

TEST_F(FxScene, SprayThrowsItsCopiesFromWhereItIsAndRemovesThemAfterTheirLiveTime) {
  GameObject* piece = w.CreateTemplate("shard");
  piece->AddComponent<SphereCollider>()->SetRadius(0.1f);
  auto* body = piece->AddComponent<Rigidbody>();
  body->useGravity = false;
  body->mass = 5;  // a velocity change ignores the mass
  GameObject* g = w.CreateUnderConstruction("spray");
  g->transform()->SetPosition(Vec3(0, 1, 0));
  // Inactive while it is being finished, so that the spray waits for the SetActive(true) below.
  g->SetActive(false);
  auto* s = g->AddComponent<FxPushMany>();
  s->objects = piece;
  // Equal ends again, so the number of copies is certain.
  s->amoutMin = s->amoutMax = 3;
  s->angle = Vec3(1, 0, 0);
  s->forceRange = {6, 6};
  s->liveTime = 1;
  w.FinishConstruction(g);
  g->transform()->SetPosition(Vec3(0, 1, 20));  // no pose was kept: it sprays from here
  g->SetActive(true);
  // Checked before any frame: the copies must exist as soon as SetActive returns.
  EXPECT_EQ(CountNamed("shard"), 3);
  Frames(1);
  for (GameObject* o : w.AllGameObjects())
    if (o->name() == "shard") {
      ExpectVec(o->GetComponent<Rigidbody>()->Velocity(), Vec3(6, 0, 0));
      EXPECT_NEAR(o->transform()->position().z, 20.f, 1e-4f);
    }
  // 51 frames in all, 1.02 s, just past the liveTime of 1 s.
  Frames(50);
  EXPECT_EQ(CountNamed("shard"), 0);
}

// --- FxKillTriger ----------------------------------------------------------------------

TEST_F(FxScene, KillZoneKillsOneCarOnceAndShowsItsLookWhereTheCarEntered) {
  GameObject* mark = w.CreateTemplate("mark");
  GameObject* zone = w.CreateUnderConstruction("zone");
  // The box is 4 deep, so the zone covers z 8 to 12. The car's collider reaches only to z 1.5 at
  // the start and is well outside.
  zone->transform()->SetPosition(Vec3(0, 0, 10));
  auto* box = zone->AddComponent<BoxCollider>();
  box->SetSize(Vec3(6, 2, 4));
  box->SetIsTrigger(true);
  auto* k = zone->AddComponent<FxKillTriger>();
  k->pref = mark;
  k->showPrefTime = 1;
  w.FinishConstruction(zone);
  auto* car = StandInCar(Vec3(0, 0, 0));
  // Sets the car down at z without passing through the points between. The two frames give physics
  // time to notice that it entered or left.
  auto drive = [&](float z) {
    car->transform()->SetPosition(Vec3(0, 0, z));
    Frames(2);
  };
  drive(10);
  EXPECT_TRUE(car->msgTriggerKill);
  EXPECT_EQ(CountNamed("mark"), 1);
  EXPECT_EQ(k->car.get(), car);
  // Cleared so that a second kill would show. The car then leaves fully and comes back, which
  // makes a real second entry.
  car->msgTriggerKill = false;
  drive(0);
  drive(10);
  EXPECT_FALSE(car->msgTriggerKill);
  // 1.2 s more, longer than the showPrefTime of 1 s.
  Frames(60);
  EXPECT_EQ(CountNamed("mark"), 0);
}

TEST_F(FxScene, KillZoneIgnoresWhatIsNotTheCar) {
  GameObject* zone = w.CreateUnderConstruction("zone");
  auto* box = zone->AddComponent<BoxCollider>();
  box->SetSize(Vec3(6, 2, 4));
  box->SetIsTrigger(true);
  auto* k = zone->AddComponent<FxKillTriger>();
  w.FinishConstruction(zone);
  Rigidbody* zombie = FreeBody(Vec3(0, 0, 0), 0.3f);  // default layer
  zombie->gameObject()->SetLayer(LayersManager::LAYER_INDEX_ENEMY);
  GameObject* loose = w.CreateGameObject("loose");  // Player layer, but no car above it
  loose->SetLayer(LayersManager::LAYER_INDEX_PLAYER);
  loose->AddComponent<SphereCollider>()->SetRadius(0.3f);
  loose->AddComponent<Rigidbody>()->isKinematic = true;
  Frames(3);
  // Neither body may be taken for the car: the zone kills only once, and a wrong catch would use
  // that up.
  EXPECT_FALSE(k->car);
  // StandInCar runs a frame itself, so the car is built far away and moved into the zone only
  // afterwards.
  auto* car = StandInCar(Vec3(0, 0, -20));  // still free to kill the real one
  car->transform()->SetPosition(Vec3(0));
  Frames(2);
  EXPECT_TRUE(car->msgTriggerKill);
}

// --- FxSelfDestruct --------------------------------------------------------------------

TEST_F(FxScene, SelfDestructBlowsAtTimeToStayOrAtOnceWhenSomethingComesNear) {
  GameObject* blast = w.CreateTemplate("blast");
  // Returns a Ref because the barrel removes itself, and the tests ask afterwards whether it is
  // still there.
  auto make = [&](const Vec3& at) {
    GameObject* g = w.CreateUnderConstruction("barrel");
    g->transform()->SetPosition(at);
    auto* d = g->AddComponent<FxSelfDestruct>();
    d->timeToStay = 1;
    d->radius = 1;
    d->exploPrefab = blast;
    d->exploDuration = 0.5f;
    d->layers = {"Enemy"};
    w.FinishConstruction(g);
    return Ref<GameObject>(g);
  };
  Ref<GameObject> lonely = make(Vec3(0, 0, 0));
  // 0.96 s, just short of the timeToStay of 1 s; the four frames after the checks bring it to 1.04
  // s.
  Frames(48);
  EXPECT_TRUE(lonely);
  EXPECT_EQ(CountNamed("blast"), 0);
  Frames(4);
  EXPECT_FALSE(lonely);
  EXPECT_EQ(CountNamed("blast"), 1);
  Frames(30);
  EXPECT_EQ(CountNamed("blast"), 0);  // gone after exploDuration

  // It is 1.2 from the barrel placed next at x 10: more than the radius of 1, less than 1.5.
  Unit(Vec3(11.2f, 0, 0), LayersManager::LAYER_INDEX_ENEMY, 0.2f);  // within 1.5 x radius
  Frames(1);
  Ref<GameObject> crowded = make(Vec3(10, 0, 0));
  // A single frame is far less than timeToStay, so only the unit nearby can have set it off.
  Frames(1);
  EXPECT_FALSE(crowded);
  EXPECT_EQ(CountNamed("blast"), 1);

  // Blown by a call and by its own frame in the same frame: one explosion.
  Frames(30);
  // The thirty frames just run outlast exploDuration, so the previous blast is gone and the count
  // below starts from 0.
  Ref<GameObject> twice = make(Vec3(10, 0, 0));  // beside the zombie again
  twice->GetComponent<FxSelfDestruct>()->Bumm();
  Frames(1);
  EXPECT_FALSE(twice);
  EXPECT_EQ(CountNamed("blast"), 1);
}

// --- FXWave, Rotate, FxShowAchievement -----------------------------------------------------

TEST_F(FxScene, WaveMovesOnlyTheInnerVerticesOfItsGrid) {
  Mesh grid("grid");
  std::vector<Vec3> v;
  // Vertices are laid out row by row, five to a row, so index r * 5 + c finds them. Index 6 is row
  // 1, column 1, an inner one.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 5; ++c) v.emplace_back(float(c), 0.f, float(r));
  grid.SetVertices(v);
  GameObject* g = w.CreateUnderConstruction("pool");
  g->AddComponent<MeshFilter>()->SetSharedMesh(&grid);
  auto* wave = g->AddComponent<Vantor::Game::FXWave>();
  // Columns first, then rows, matching the 5 by 4 grid.
  wave->border = Vec2(5, 4);
  w.FinishConstruction(g);
  Frames(10);
  const auto& now = g->GetComponent<MeshFilter>()->mesh()->vertices();
  ASSERT_EQ(now.size(), v.size());
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 5; ++c) {
      const Vec3& p = now[r * 5 + c];
      EXPECT_EQ(p.x, float(c));
      EXPECT_EQ(p.z, float(r));
      // Rows 1 and 2, columns 1 to 3: six of the twenty vertices move, and the rim stays at 0.
      bool inner = r > 0 && r < 3 && c > 0 && c < 4;
      if (inner)
        EXPECT_NEAR(p.y, wave->HeightAt(p.x, p.z, w.time().time), 1e-5f);
      else
        EXPECT_EQ(p.y, 0.f) << r << "," << c;
    }
  EXPECT_EQ(grid.vertices()[6].y, 0.f);  // the shared asset stays flat
  // Copied out as a number, because a reference into the mesh could change with the frames that
  // follow.
  float before = now[6].y;
  Frames(20);
  EXPECT_NE(g->GetComponent<MeshFilter>()->mesh()->vertices()[6].y, before);

  // The surface is shaped when read; a wave switched off leaves its last
  // frame's surface behind, not a shaping that reads the gone component.
  Frames(3);
  const double last = w.time().time;
  wave->SetEnabled(false);
  Mesh* mesh = g->GetComponent<MeshFilter>()->mesh();
  EXPECT_FALSE(mesh->hasPendingUpdate());
  // The clock moves on by 0.1 s, so a surface still shaped when read would no longer match the
  // height at last.
  Frames(5);
  EXPECT_NEAR(mesh->vertices()[6].y, wave->HeightAt(1, 1, last), 1e-5f);
}

TEST_F(FxScene, WaveWithoutGridWidthReportsAndStaysStill) {
  LogCapture log;
  Mesh grid("grid");
  grid.SetVertices({Vec3(0), Vec3(1, 0, 0), Vec3(2, 0, 0)});
  GameObject* g = w.CreateUnderConstruction("pool");
  g->AddComponent<MeshFilter>()->SetSharedMesh(&grid);
  g->AddComponent<Vantor::Game::FXWave>();
  w.FinishConstruction(g);
  Frames(5);
  // border is left at its default. Five frames must give one message, not one each.
  EXPECT_EQ(log.Count(LogLevel::Error, "border.x must be above 0"), 1u);
  EXPECT_EQ(g->GetComponent<MeshFilter>()->mesh()->vertices()[1].y, 0.f);
}

TEST_F(FxScene, RotateTurnsAHundredDegreesASecondAboutTheVertical) {
  GameObject* g = w.CreateGameObject("sign");
  g->transform()->SetEulerAngles(Vec3(0, 20, 0));
  g->AddComponent<Vantor::Game::Rotate>();
  Frames(1);  // Start takes the pose, then the first turn
  Frames(25);
  // 26 turns of 0.02 s at 100 degrees a second make 52, so the sign stands at 72. DeltaAngle
  // compares round the circle, which keeps a wrap at 360 from mattering.
  EXPECT_NEAR(Math::DeltaAngle(g->transform()->eulerAngles().y, 20 + 26 * 0.02f * 100), 0.f, 0.05f);
}

// Where nothing is drawn (the world not posed) a sign's spin is left until
// the world is posed again, unless it moves a collider; either way it then
// stands as a sign spun in every frame does.
TEST(RotateUnposed, ASpinThatMovesNoColliderWaitsForTheWorldToBePosed) {
  struct Case {
    const char* what;
    bool collider;  // on a child of the sign
  };
  for (const Case& c : {Case{"a board alone", false}, Case{"a board with a collider below", true}}) {
    SCOPED_TRACE(c.what);
    // Two worlds run the same frames and differ only in posing, so the drawn sign gives the
    // expected rotation for the other one.
    World drawn, blind;
    auto sign = [&](World& w) {
      GameObject* g = w.CreateUnderConstruction("sign");
      // Tilted as well as turned, so a catch-up about the wrong axis would show.
      g->transform()->SetEulerAngles(Vec3(10, 20, 5));
      if (c.collider) w.CreateGameObject("pole", g->transform())->AddComponent<BoxCollider>();
      g->AddComponent<Vantor::Game::Rotate>();
      w.FinishConstruction(g);
      return g->transform();
    };
    Transform* seen = sign(drawn);
    Transform* unseen = sign(blind);
    blind.System<AnimationSystem>().SetPosing(false);
    const Quat start = unseen->rotation();
    for (int i = 0; i < 40; ++i) {
      drawn.Frame(0.02f);
      blind.Frame(0.02f);
    }
    if (c.collider)
      EXPECT_EQ(unseen->rotation(), seen->rotation());
    else
      EXPECT_EQ(unseen->rotation(), start);
    // One posed frame has to make up for the 40 that were left out. The result is compared with
    // the drawn sign without a tolerance.
    blind.System<AnimationSystem>().SetPosing(true);
    drawn.Frame(0.02f);
    blind.Frame(0.02f);
    EXPECT_EQ(unseen->rotation(), seen->rotation());
  }
}

TEST_F(FxScene, ShowAchievementSwitchesItsChildrenBackOn) {
  GameObject* g = w.CreateUnderConstruction("banner");
  GameObject* a = w.CreateGameObject("a", g->transform());
  GameObject* b = w.CreateGameObject("b", g->transform());
  b->SetActive(false);
  g->AddComponent<FxShowAchievement>();
  w.FinishConstruction(g);
  Frames(1);
  EXPECT_TRUE(b->activeSelf());
  // Switched off after the first round, so only the second round can bring it back.
  a->SetActive(false);
  Frames(50);
  EXPECT_FALSE(a->activeSelf());  // the next round is 2 s after the first
  // 106 frames in all, 2.12 s, past the second round at about 2.02 s; the check before it came at
  // 1.02 s.
  Frames(55);
  EXPECT_TRUE(a->activeSelf());
}
