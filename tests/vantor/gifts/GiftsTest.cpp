#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/Car/CarWeapons.h"
#include "vantor/Game/Enemy/StaticCrash.h"
#include "vantor/Game/Enemy/StaticShake.h"
#include "vantor/Game/GiftPlacer/GiftPlacer.h"
#include "vantor/Game/GiftPlacer/GiftUnit.h"
#include "vantor/Game/GiftPlacer/PickupSleep.h"
#include "vantor/Game/LayersManager.h"
#include "vantor/Game/Utils.h"
#include "vantor/MsgEvtAnswer.h"

using namespace engine;
using namespace Vantor::Game::GiftPlacer;
using Vantor::Game::LayersManager;

namespace {
// A gun manager stand-in with one gun out: makes the car's guns "in use" and
// counts the ammunition refills that reach the gun.
class GunsOut : public Behaviour,
                public Vantor::Game::Car::ICarGunManager,
                public Vantor::Game::Car::ICarGun {
 public:
  ICarGun* CurrentGun() const override { return const_cast<GunsOut*>(this); }
  void OnChange() override {}
  void HideAllGun() override {}
  void StackGun() override {}
  void OnCompleteAmmo() override { ++refills; }
  int refills = 0;
};
const auto kRegGunsOut = Register<GunsOut, Behaviour>("TestGunsOut");

// A flat world with a stand-in car: a Player-tagged box on layer 9 that the
// test moves by hand (its Car component gives the placer IsGunActive and
// Car::instance; its missing parts only log errors).
struct GiftScene : ::testing::Test {
  void SetUp() override {
    Vantor::Game::Utils::SeedForRun(99);
    carObj = w.CreateUnderConstruction("car");
    carObj->SetTag("Player");
    carObj->SetLayer(LayersManager::LAYER_INDEX_PLAYER);
    carObj->transform()->SetPosition(Vec3(0, 0.5f, -50));
    carObj->AddComponent<BoxCollider>()->SetSize(Vec3(1.6f, 1, 3));
    car = carObj->AddComponent<Vantor::Game::Car::Car>();
    w.FinishConstruction(carObj);
    w.Frame(0.02f);
    car->SetEnabled(false);  // no run: only a body the gifts can feel
  }
  void MoveCar(const Vec3& p) { carObj->transform()->SetPosition(p); }
  // A HUD stand-in that adds up the coins `coins` reports into `credited`.
  GameObject* CoinCounter(MsgEvtSend& coins, int& credited) {
    GameObject* hud = w.CreateUnderConstruction("hud");
    auto* ans = hud->AddComponent<MsgEvtAnswer>();
    ans->_sender = &coins;
    ans->onMsgEventInt.AddListener([&credited](int v) { credited += v; });
    w.FinishConstruction(hud);
    return hud;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) w.Frame(0.02f);
  }
  GameObject* Pickup(const char* name, GiftType type, MsgEvtSend* msg) {
    GameObject* t = w.CreateTemplate(name);
    auto* u = t->AddComponent<GiftUnit>();
    u->type = type;
    u->_msgCoinCount = msg;
    u->coinValue = 5;
    return t;
  }
  GameObject* Crate(const char* name) {
    GameObject* t = w.CreateTemplate(name);
    w.CreateTemplate("sprite", t->transform());
    GameObject* crash = w.CreateTemplate("crash", t->transform());
    crash->SetActive(false);
    for (int i = 0; i < 4; ++i) {
      GameObject* piece = w.CreateTemplate("piece", crash->transform());
      piece->transform()->SetLocalPosition(Vec3(0, 1.f + static_cast<float>(i), 0));
      piece->AddComponent<SphereCollider>()->SetRadius(0.1f);
      piece->AddComponent<Rigidbody>()->useGravity = false;
    }
    return t;
  }
  GiftPlacer* Placer(std::vector<Gift> catalogue, std::vector<Vec3> points, int amount) {
    GameObject* p = w.CreateUnderConstruction("placer");
    for (auto& pt : points) w.CreateGameObject("point", p->transform())->transform()->SetPosition(pt);
    auto* gp = p->AddComponent<GiftPlacer>();
    gp->gifts = std::move(catalogue);
    gp->amout = amount;
    w.FinishConstruction(p);
    w.Frame(0.02f);
    return gp;
  }
  World w;
  LogCapture quiet;  // the stand-in car's missing parts
  GameObject* carObj = nullptr;
  Vantor::Game::Car::Car* car = nullptr;
};
}  // namespace

TEST_F(GiftScene, TakenGiftIsReplacedOnTheFreedPointAfterThePause) {
  GiftPlacer* gp =
      Placer({Gift{Crate("crate"), GiftType::gift, 0.5f}}, {Vec3(0, 0.5f, 0), Vec3(0, 0.5f, 20)}, 2);
  ASSERT_EQ(gp->currentGifts().size(), 2u);
  EXPECT_TRUE(gp->pointsPlace().empty());
  MoveCar(Vec3(0, 0.5f, 0.3f));
  Frames(2);
  EXPECT_EQ(gp->takenCount(), 1);
  EXPECT_EQ(gp->currentGifts().size(), 1u);
  MoveCar(Vec3(0, 0.5f, -50));
  Frames(40);  // 0.8 s: still paused
  EXPECT_EQ(gp->currentGifts().size(), 1u);
  Frames(15);
  ASSERT_EQ(gp->currentGifts().size(), 2u);
  EXPECT_EQ(gp->currentGifts().back()->Position(), Vec3(0, 0.5f, 0));  // the freed point
}

TEST_F(GiftScene, WithoutGunsOnlyCoinGiftsArePlaced) {
  MsgEvtSend coins;
  GiftPlacer* gp = Placer({Gift{Pickup("ammo", GiftType::ammo, nullptr), GiftType::ammo, 0},
                           Gift{Pickup("coin", GiftType::gift, &coins), GiftType::gift, 0}},
                          {Vec3(0, 0.5f, 0), Vec3(5, 0.5f, 0), Vec3(10, 0.5f, 0), Vec3(15, 0.5f, 0)}, 4);
  ASSERT_EQ(gp->currentGifts().size(), 4u);
  for (auto& g : gp->currentGifts()) EXPECT_EQ(g->GiftType().type, GiftType::gift);
}

// With a gun out, a fair draw picks the coin list or the ammunition list; an
// empty list gives nothing (the other one is not tried).
TEST_F(GiftScene, WithAGunOutHalfTheDrawsTakeTheAmmunitionListAndAnEmptyListGivesNothing) {
  car->_guns = carObj->AddComponent<GunsOut>();
  ASSERT_TRUE(car->IsGunActive());
  std::vector<Vec3> points;
  for (int i = 0; i < 60; ++i) points.push_back(Vec3(static_cast<float>(i) * 3, 0.5f, 40));
  MsgEvtSend coins;
  GiftPlacer* mixed = Placer({Gift{Pickup("ammo", GiftType::ammo, nullptr), GiftType::ammo, 0},
                              Gift{Pickup("coin", GiftType::gift, &coins), GiftType::gift, 0}},
                             points, 60);
  int ammo = 0;
  for (auto& g : mixed->currentGifts()) ammo += g->GiftType().type == GiftType::ammo;
  EXPECT_EQ(mixed->currentGifts().size(), 60u);
  EXPECT_GT(ammo, 15);
  EXPECT_LT(ammo, 45);

  GiftPlacer* coinsOnly =
      Placer({Gift{Pickup("coin2", GiftType::gift, &coins), GiftType::gift, 0}}, points, 60);
  EXPECT_GT(coinsOnly->currentGifts().size(), 15u);
  EXPECT_LT(coinsOnly->currentGifts().size(), 45u);
}

// An ammunition pickup calls the car, which refills the shown gun.
TEST_F(GiftScene, AnAmmunitionPickupRefillsTheShownGunThroughTheCar) {
  auto* guns = carObj->AddComponent<GunsOut>();
  car->_guns = guns;
  MoveCar(Vec3(0, 0.5f, 0));
  GameObject* t = Pickup("ammo", GiftType::ammo, nullptr);
  t->GetComponent<GiftUnit>()->noActiveTime = 0;
  Ref<GameObject> crate = w.Instantiate(*t, Vec3(0, 0.5f, 0.5f), Math::Identity);
  Frames(3);
  EXPECT_FALSE(crate);
  EXPECT_EQ(guns->refills, 1);
}

TEST_F(GiftScene, PickupCreditsWithinItsOwnRadiusAndWaitsHalfASecond) {
  MsgEvtSend coins;
  int credited = 0;
  CoinCounter(coins, credited);
  MoveCar(Vec3(0, 0.5f, -1.5f));  // its front 1.5 from the point: inside 2, outside 1
  GiftPlacer* gp =
      Placer({Gift{Pickup("coin", GiftType::gift, &coins), GiftType::gift, 0}}, {Vec3(0, 0.5f, 1.5f)}, 1);
  Frames(20);  // 0.4 s
  EXPECT_EQ(credited, 0);
  Frames(10);
  EXPECT_EQ(credited, 5);
  EXPECT_EQ(gp->takenCount(), 0);  // the point is freed only within the placer's radius
  MoveCar(Vec3(0, 0.5f, 1.5f));
  Frames(2);
  EXPECT_EQ(gp->takenCount(), 1);
  EXPECT_EQ(credited, 5);
}

namespace {
// Moves the car in its Update and makes the physics see it at once (the
// game never does): pickups' sleep must end.
class CarMover : public Behaviour {
 public:
  void Update() override {
    if (!to) return;
    car->SetPosition(*to);
    world()->System<PhysicsWorld>().SyncTransforms();
    to.reset();
  }
  Transform* car = nullptr;
  std::optional<Vec3> to;
};
const auto kRegCarMover = Register<CarMover, Behaviour>("TestCarMover");
}  // namespace

// Far from the car, a pickup and a placer with all its gifts out sleep (their
// Update would find nothing); however the car comes near, a pickup is
// credited, and a crate taken by its placer, in the very frame a check made
// just before that frame finds the car within the radius.
TEST_F(GiftScene, ASleepingGiftIsTakenInTheFrameTheCarFirstReachesIt) {
  struct Case {
    const char* what;
    Vec3 from;
    Vec3 step;   // the car's move before each frame
    int jumpAt;  // from this frame on the car stands at `jumpTo` (-1: never)
    Vec3 jumpTo;
    bool missed = false;  // the car never comes within a pickup's reach
  };
  const Case cases[] = {
      {"creeping along z", Vec3(0, 0.5f, -30), Vec3(0, 0, 0.3f), -1, Vec3(0)},
      {"fast along z", Vec3(0, 0.5f, -60), Vec3(0, 0, 4), -1, Vec3(0)},
      {"diagonally", Vec3(-25, 0.5f, -25), Vec3(0.7f, 0, 0.7f), -1, Vec3(0)},
      {"from above", Vec3(0, 30, 0), Vec3(0, -0.9f, 0), -1, Vec3(0)},
      {"a jump next to it", Vec3(0, 0.5f, -80), Vec3(0), 40, Vec3(1.5f, 0.5f, 1)},
      {"along x, passing by just out of reach", Vec3(-30, 0.5f, 3.6f), Vec3(0.5f, 0, 0), -1, Vec3(0), true},
      {"along x, just within reach", Vec3(-30, 0.5f, 3.4f), Vec3(0.5f, 0, 0), -1, Vec3(0)},
  };
  auto& physics = w.System<PhysicsWorld>();
  for (const Case& c : cases)
    for (const bool pickup : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.what << (pickup ? ", a pickup" : ", a crate"));
      MsgEvtSend coins;
      int credited = 0;
      GameObject* hud = CoinCounter(coins, credited);
      MoveCar(c.from);
      const Vec3 at(0, 0.5f, 0);
      GameObject* gift = pickup ? Pickup("coin", GiftType::gift, &coins) : Crate("crate");
      GiftPlacer* gp = Placer({Gift{gift, GiftType::gift, 0}}, {at}, 1);
      ASSERT_EQ(gp->currentGifts().size(), 1u);
      Ref<GameObject> standing(gp->currentGifts().front()->Prefab());
      auto* unit = standing->GetComponent<GiftUnit>();
      const float radius = pickup ? unit->catchRadius : gp->carDetectRadius;
      Frames(30);  // past a pickup's half second
      EXPECT_TRUE(gp->asleep());
      EXPECT_TRUE(!pickup || unit->asleep());
      Vec3 car = c.from;
      int want = -1, got = -1;
      for (int f = 0; f < 200 && got < 0; ++f) {
        car = f >= c.jumpAt && c.jumpAt >= 0 ? c.jumpTo : car + c.step;
        MoveCar(car);
        // Queries see the scene as of the last step: the frame's own step moves the car.
        physics.SyncTransforms();
        if (want < 0 && physics.CheckSphere(at, radius, LayersManager::LAYER_MASK_PLAYER)) want = f;
        w.Frame(0.02f);
        if (pickup ? credited > 0 : gp->takenCount() > 0) got = f;
      }
      EXPECT_EQ(got, want);
      EXPECT_TRUE(!pickup || (want < 0) == c.missed);
      w.Destroy(hud);
      w.Destroy(gp->gameObject());
      if (standing) w.Destroy(standing.get());
      Frames(1);
    }
  EXPECT_FALSE(w.System<PickupSleep>().off());

  // The car moved in Update by more than the margin, and synced: sleep ends
  // for good, and every pickup runs again.
  MsgEvtSend coins;
  MoveCar(Vec3(0, 0.5f, -60));
  GiftPlacer* gp = Placer({Gift{Pickup("coin", GiftType::gift, &coins), GiftType::gift, 0}}, {Vec3(0, 0.5f, 0)}, 1);
  auto* unit = gp->currentGifts().front()->Prefab()->GetComponent<GiftUnit>();
  Frames(30);
  ASSERT_TRUE(unit->asleep());
  GameObject* moverObj = w.CreateGameObject("mover");
  auto* mover = moverObj->AddComponent<CarMover>();
  mover->car = carObj->transform();
  Frames(1);
  mover->to = Vec3(0, 0.5f, -30);
  Frames(1);
  EXPECT_TRUE(w.System<PickupSleep>().off());
  EXPECT_FALSE(unit->asleep());
  Frames(5);
  EXPECT_FALSE(unit->asleep());
}

TEST_F(GiftScene, CrateBurstsAwayFromTheCarAndOneGiftIsTakenPerFrame) {
  GiftPlacer* gp =
      Placer({Gift{Crate("crate"), GiftType::gift, 1.0f}}, {Vec3(0, 0.5f, 0), Vec3(0, 0.5f, 0.5f)}, 2);
  ASSERT_EQ(gp->currentGifts().size(), 2u);
  std::vector<Ref<GameObject>> crates;
  for (auto& g : gp->currentGifts()) crates.emplace_back(g->Prefab());
  MoveCar(Vec3(0, 0.5f, -1.2f));  // touching both
  w.Frame(0.02f);
  EXPECT_EQ(gp->takenCount(), 1);
  w.Frame(0.02f);
  EXPECT_EQ(gp->takenCount(), 2);
  Transform* crash = crates[0]->transform()->Find("crash");
  ASSERT_TRUE(crash->gameObject()->activeSelf());
  EXPECT_FALSE(crates[0]->transform()->Find("sprite")->gameObject()->activeSelf());
  for (Transform* piece : crash->children()) {
    Vec3 v = piece->gameObject()->GetComponent<Rigidbody>()->Velocity();
    EXPECT_GT(v.z, 9.f * 0.99f);  // away from the car (+z) at 9..21
    EXPECT_LT(v.z, 21.f * 1.01f);
    EXPECT_GT(v.y, 0.f);
  }
  Frames(60);
  EXPECT_FALSE(crates[0]);  // destroyed after dieLivingTime
}

// Seeded runs depend on the order of draws: per piece, its speed first and
// then its lift, replayed here from the same seed.
TEST_F(GiftScene, CrateBurstDrawsEachPiecesSpeedBeforeItsLift) {
  GiftLocation loc(w, Vec3(0, 0.5f, 0), nullptr, Gift{Crate("crate"), GiftType::gift, 1.0f});
  MoveCar(Vec3(0, 0.5f, -10));  // the burst goes along +z
  Vantor::Game::Utils::SeedForRun(1234);
  loc.ShowCrash();
  Vantor::Game::Utils::SeedForRun(1234);
  ASSERT_EQ(loc.crashElements->childCount(), 4);
  for (Transform* piece : loc.crashElements->children()) {
    const float speed = 15 + Vantor::Game::Utils::RandomRange(-6.f, 6.f);
    const float lift = Vantor::Game::Utils::RandomRange(0.f, 1.f) * 2.5f;
    Vec3 v = piece->gameObject()->GetComponent<Rigidbody>()->Velocity();
    EXPECT_NEAR(v.z, speed, 1e-4f);
    EXPECT_NEAR(v.y, 0.35f * speed + lift, 1e-4f);
    EXPECT_NEAR(v.x, 0.f, 1e-6f);
  }
}

namespace {
// A breakable crate on the crashable layer: "sprite", and "crash" with n
// pieces at (i, 2, 0), gravity off; constructed and one frame run.
struct BreakableCrate {
  BreakableCrate(World& w, int n) {
    Vantor::Game::Utils::SeedForRun(5);
    prop = w.CreateUnderConstruction("crate");
    prop->SetLayer(LayersManager::LAYER_INDEX_ENVIRONMENT_CRASH);
    prop->AddComponent<BoxCollider>();
    sprite = w.CreateGameObject("sprite", prop->transform());
    crash = w.CreateGameObject("crash", prop->transform());
    crash->SetActive(false);
    for (int i = 0; i < n; ++i) {
      GameObject* p = w.CreateGameObject("piece", crash->transform());
      p->transform()->SetLocalPosition(Vec3(static_cast<float>(i), 2, 0));
      p->AddComponent<SphereCollider>()->SetRadius(0.1f);
      pieces.push_back(p->AddComponent<Rigidbody>());
      pieces.back()->useGravity = false;
    }
    unit = prop->AddComponent<Vantor::Game::Enemy::StaticCrash>();
    w.FinishConstruction(prop);
    w.Frame(0.02f);
  }
  GameObject *prop = nullptr, *sprite = nullptr, *crash = nullptr;
  std::vector<Rigidbody*> pieces;
  Vantor::Game::Enemy::StaticCrash* unit = nullptr;
};
}  // namespace

TEST(StaticObstacles, CrateBreaksOnceAlongThePushAndPoleWobblesOnce) {
  World w;
  BreakableCrate crate(w, 5);
  GameObject *prop = crate.prop, *sprite = crate.sprite, *crash = crate.crash;
  std::vector<Rigidbody*>& pieces = crate.pieces;
  auto* sc = crate.unit;
  using Vantor::Game::Utils;
  Utils::SeedForRun(11);
  sc->OnHit(Vec3(10, 0, 0), Vantor::Game::UnitBase::BulletType::normal);
  EXPECT_FALSE(sprite->activeSelf());
  EXPECT_TRUE(crash->activeSelf());
  EXPECT_FALSE(prop->GetComponent<BoxCollider>()->enabled());
  // Replayed from the same seed, piece by piece: the spread of +-40 % on the
  // strength, then the lift of up to 2.5.
  Utils::SeedForRun(11);
  for (Rigidbody* b : pieces) {
    const float speed = 10 + Utils::RandomRange(-4.f, 4.f);
    const float lift = Utils::RandomRange(0.f, 1.f) * 2.5f;
    EXPECT_LT(Math::Distance(b->Velocity(), Vec3(speed, lift, 0)), 1e-4f);
    EXPECT_GE(b->Velocity().x, 6.f - 1e-3f);
    EXPECT_LE(b->Velocity().x, 14.f + 1e-3f);
  }
  Vec3 before = pieces[0]->Velocity();
  sc->OnHit(Vec3(0, 0, 50), Vantor::Game::UnitBase::BulletType::normal);  // ignored
  EXPECT_EQ(pieces[0]->Velocity(), before);
  for (int i = 0; i < 240; ++i) w.Frame(0.02f);
  EXPECT_TRUE(prop->activeSelf());
  for (int i = 0; i < 20; ++i) w.Frame(0.02f);
  EXPECT_FALSE(prop->activeSelf());  // switched off 5 s after the hit
}

TEST(StaticObstacles, PoleHitTwiceWithinOneWobbleWobblesOnce) {
  World w;
  AnimationClip wobble("wobble", 1.0f, WrapMode::Once);
  GameObject* pole = w.CreateUnderConstruction("pole");
  auto* anim = w.CreateGameObject("sprite", pole->transform())->AddComponent<Animation>();
  anim->AddClip(&wobble);
  anim->SetClip(&wobble);
  anim->SetPlayAutomatically(false);
  auto* shake = pole->AddComponent<Vantor::Game::Enemy::StaticShake>();
  w.FinishConstruction(pole);
  w.Frame(0.02f);
  EXPECT_FALSE(shake->isShaking());
  shake->OnHit(Vantor::Game::UnitBase::BulletType::normal);
  EXPECT_TRUE(shake->isShaking());
  for (int i = 0; i < 25; ++i) w.Frame(0.02f);
  shake->OnHit(Vantor::Game::UnitBase::BulletType::normal);  // during the wobble: ignored
  EXPECT_NEAR((*anim)["wobble"]->time(), 0.5f, 0.03f);       // not restarted
  for (int i = 0; i < 30; ++i) w.Frame(0.02f);
  EXPECT_FALSE(shake->isShaking());
  shake->OnHit(Vantor::Game::UnitBase::BulletType::normal);  // a new wobble afterwards
  EXPECT_TRUE(shake->isShaking());
}

// A knife's full hit form breaks a crate along the cut, with the force as
// the strength.
TEST(StaticObstacles, AKnifeCutBreaksACrateAlongTheCut) {
  World w;
  BreakableCrate crate(w, 3);
  GameObject *prop = crate.prop, *sprite = crate.sprite, *crash = crate.crash;
  std::vector<Rigidbody*>& pieces = crate.pieces;
  auto* sc = crate.unit;
  sc->OnHit(Vec3(0, 0, 1), 8.f, 3, Vantor::Game::UnitBase::BulletType::knife);
  EXPECT_FALSE(sprite->activeSelf());
  EXPECT_TRUE(crash->activeSelf());
  EXPECT_FALSE(prop->GetComponent<BoxCollider>()->enabled());
  for (Rigidbody* b : pieces) {
    EXPECT_GE(b->Velocity().z, 8.f * 0.6f - 1e-3f);
    EXPECT_LE(b->Velocity().z, 8.f * 1.4f + 1e-3f);
    EXPECT_NEAR(b->Velocity().x, 0.f, 1e-4f);
  }
}
