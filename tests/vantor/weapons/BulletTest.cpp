/*
 * Fires bullets from a template into a small world and steps it at 0.02 s a frame. A bullet looks
 * ahead with two feelers, one on each side, and is removed when it strikes something or its time
 * runs out, leaving an effect that depends on which it was. The tests watch a Ref to the bullet,
 * which turns false on removal, and then look at the hits recorded by the targets and at the
 * effects by name. Flight is checked through the bullet's direction, which follows the target only
 * for some gun types.
 */
#include <gtest/gtest.h>

#include "WeaponsRig.h"
#include "engine/core/Ref.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "vantor/Game/Car/Guns/Bullet.h"

using namespace engine;
using namespace weapontest;
using Vantor::Game::Car::Guns::Bullet;

namespace {

// face is the z of the near side: the box is 1 thick and centred half a unit behind it, so face 10
// gives a wall from 10 to 11.
GameObject* Wall(World& w, float face, int layer = 10) {
  GameObject* go = w.CreateGameObject("wall");
  go->SetLayer(layer);
  go->transform()->SetPosition(Vec3(0, 1, face + 0.5f));
  go->AddComponent<BoxCollider>()->SetSize(Vec3(4, 4, 1));
  // Records hits, so an empty list later proves that the bullet dealt none to the wall.
  go->AddComponent<Target>();
  // Carries the new position over to the physics, so that the feelers can find the wall from the
  // first frame.
  w.System<PhysicsWorld>().SyncTransforms();
  return go;
}

struct BulletWorld {
  World w;
  GameObject* tpl = nullptr;
  GameObject* fxZombie = nullptr;
  GameObject* fxUnit = nullptr;
  GameObject* fxVoid = nullptr;
  BulletWorld() {
    tpl = w.CreateTemplate("bullet");
    auto* b = tpl->AddComponent<Bullet>();
    w.CreateTemplate("sprite", tpl->transform());
    fxZombie = w.CreateTemplate("fx zombie");
    fxUnit = w.CreateTemplate("fx unit");
    fxVoid = w.CreateTemplate("fx void");
    b->showHitZombie = fxZombie;
    b->showHitUnit = fxUnit;
    b->showHitVoid = fxVoid;
  }
  // The copy gets its direction, target and gun only from SetShot, so that has to follow before
  // the next frame.
  Bullet* Fire(const Vec3& p, const Vec3& d, GameObject* target = nullptr, Gun* gun = nullptr) {
    Bullet* b = w.Instantiate(*tpl->GetComponent<Bullet>(), p, Math::Identity);
    b->SetShot(p, d, target, gun);
    return b;
  }
  // Matches part of a name. Templates are not among the objects listed, so a count of 1 for an
  // effect means a single spawned copy.
  std::vector<GameObject*> Named(const std::string& fragment) {
    std::vector<GameObject*> out;
    for (GameObject* go : w.AllGameObjects())
      if (go->name().find(fragment) != std::string::npos) out.push_back(go);
    return out;
  }
};

// At speed 20 and the 50 Hz step a bullet moves 0.4 a step and strikes what
// its feelers find less than 0.56 ahead. Static and crashable scenery alike
// only show the impact: a bullet never breaks a crate.
TEST(BulletStrike, StrikesWithinOnePointFourStepsAndScenerySeesNoHit) {
  struct Case {
    float gap;
    int stepsToStrike;
    int layer = 10;
  };
  // A gap of 0.55 is under 0.56 and strikes in the first step. 0.57 is not, but one move leaves
  // 0.17. 0.95 becomes 0.55 and strikes in step 2, while 0.97 becomes 0.57, then 0.17, and needs
  // step 3. The last two cases repeat this on layer 13.
  for (Case c : {Case{0.55f, 1}, Case{0.57f, 2}, Case{0.95f, 2}, Case{0.97f, 3}, Case{0.55f, 1, 13},
                 Case{0.97f, 3, 13}}) {
    BulletWorld bw;
    GameObject* wall = Wall(bw.w, 10, c.layer);
    // Fired at height 3, level with the wall's top edge, to show that the feelers run at their own
    // height instead of the bullet's.
    Ref<Bullet> b = bw.Fire(Vec3(0, 3, 10 - c.gap), Vec3(0, 0, 1));
    int steps = 0;
    // The limit ends the loop if the bullet misses; steps would then be 10 and fail the check.
    while (b && steps < 10) {
      bw.w.Frame(0.02f);
      ++steps;
    }
    EXPECT_EQ(steps, c.stepsToStrike) << c.gap;
    EXPECT_TRUE(wall->GetComponent<Target>()->hits.empty());
    auto fx = bw.Named("fx unit");
    ASSERT_EQ(fx.size(), 1u) << c.gap;
    EXPECT_NEAR(fx[0]->transform()->position().z, 10, 1e-3f);
    EXPECT_NEAR(fx[0]->transform()->position().y, Bullet::FEELER_HEIGHT, 1e-3f);  // not the bullet's height 3
  }
}

TEST(BulletStrike, AZombieGetsTheBulletsPowerAndType) {
  BulletWorld bw;
  auto* proto = bw.tpl->GetComponent<Bullet>();
  // Set on the template before firing, because each bullet is a copy of it.
  proto->power = 3;
  proto->type = Bullet::Type::fire;
  GameObject* z = AddTarget(bw.w, Vec3(0, 0.85f, 5));
  Ref<Bullet> b = bw.Fire(Vec3(0, 1, 0), Vec3(0, 0, 1), z);
  // Up to 30 steps of 0.4 cover 12 units, well past the zombie at 5.
  for (int i = 0; i < 30 && b; ++i) bw.w.Frame(0.02f);
  EXPECT_FALSE(b);
  auto& hits = z->GetComponent<Target>()->hits;
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].form, 3);
  EXPECT_FLOAT_EQ(hits[0].force, 0.5f);
  EXPECT_EQ(hits[0].power, 3);
  EXPECT_EQ(hits[0].type, Bullet::Type::fire);
  EXPECT_NEAR(hits[0].vec.z, 1, 1e-4f);
  EXPECT_EQ(bw.Named("fx zombie").size(), 1u);
}

// The left feeler is cast first; what only the right one meets is struck all the same.
TEST(BulletStrike, EitherFeelerFindsTheZombie) {
  for (const Quat& side : {Bullet::RAY_LEFT, Bullet::RAY_RIGHT}) {
    BulletWorld bw;
    // Moves the feelers well apart, so that a zombie standing in front of one is out of the
    // other's way.
    bw.tpl->GetComponent<Bullet>()->radius = 0.5f;
    const Vec3 offset = side * Vec3(0, 0, 1) * 0.5f;  // the feeler's start beside the bullet
    GameObject* z = AddTarget(bw.w, Vec3(0, 0.85f, 3) + offset, 8, 0.2f);
    // No target is passed, so the hit can come only from a feeler and not from homing.
    Ref<Bullet> b = bw.Fire(Vec3(0, 1, 0), Vec3(0, 0, 1));
    for (int i = 0; i < 30 && b; ++i) bw.w.Frame(0.02f);
    EXPECT_FALSE(b) << offset.x;
    EXPECT_EQ(z->GetComponent<Target>()->hits.size(), 1u) << offset.x;
  }
}

TEST(BulletLife, ExpiresAfterItsLiveTimeWithTheVoidEffectAtTheOrigin) {
  BulletWorld bw;
  Ref<Bullet> b = bw.Fire(Vec3(0, 1, 0), Vec3(1, 0, 0));
  int frames = 0;
  while (b && frames < 500) {
    bw.w.Frame(0.02f);
    ++frames;
  }
  // 2.5 s are 125 frames of 0.02 s. The bullet is some 50 units away by then, yet the effect is
  // expected at the world's origin and not where the bullet ended.
  EXPECT_NEAR(frames * 0.02f, 2.5f, 0.05f);
  auto fx = bw.Named("fx void");
  ASSERT_EQ(fx.size(), 1u);
  EXPECT_NEAR(Math::Magnitude(fx[0]->transform()->position()), 0, 1e-4f);
  // 2.1 s, enough to outlast the effect.
  for (int i = 0; i < 105; ++i) bw.w.Frame(0.02f);  // the effect lives HIT_LIVE_TIME
  EXPECT_TRUE(bw.Named("fx void").empty());
}

TEST(BulletFlight, TurretRocketAndLaserBulletsHomeMinigunAndFireFlyStraight) {
  struct Case {
    GunsType kind;
    bool homes;
  };
  for (Case c : {Case{GunsType::turret, true}, Case{GunsType::rocket, true}, Case{GunsType::laser, true},
                 Case{GunsType::minigun, false}, Case{GunsType::fire, false}}) {
    BulletWorld bw;
    GameObject* gunObject = bw.w.CreateGameObject("gun");
    auto* gun = gunObject->AddComponent<Gun>();
    gun->_type = c.kind;
    GameObject* z = AddTarget(bw.w, Vec3(0, 0.85f, 30));
    Ref<Bullet> b = bw.Fire(Vec3(0, 1, 0), Vec3(0, 0, 1), z, gun);
    bw.w.Frame(0.02f);
    // The target was straight ahead for the first frame and now jumps 8 to the side. Heading for
    // it from about 2 units along gives an x of roughly 8 / 29 = 0.28, hence the limit of 0.2 for
    // homing guns.
    z->transform()->SetPosition(Vec3(8, 0.85f, 30));
    for (int i = 0; i < 5; ++i) bw.w.Frame(0.02f);
    ASSERT_TRUE(b);
    if (c.homes)
      EXPECT_GT(b->_direction.x, 0.2f) << static_cast<int>(c.kind);
    else
      EXPECT_EQ(b->_direction, Vec3(0, 0, 1)) << static_cast<int>(c.kind);
    // The target stands at 0.85 and the bullet flies at 1, but homing turns it only in the
    // horizontal plane.
    EXPECT_EQ(b->_direction.y, 0);
  }
}

TEST(BulletFlight, KeepsItsLastDirectionWhenTheTargetDiesAndStrikesWhatIsInItsWay) {
  BulletWorld bw;
  GameObject* gunObject = bw.w.CreateGameObject("gun");
  gunObject->AddComponent<Gun>()->_type = GunsType::turret;
  GameObject* z = AddTarget(bw.w, Vec3(10, 0.85f, 10));
  Ref<Bullet> b = bw.Fire(Vec3(0, 1, 0), Vec3(0, 0, 1), z, gunObject->GetComponent<Gun>());
  bw.w.Frame(0.02f);
  // The line to (10, 10) has an x of 0.71, so a single frame is enough to turn the bullet onto it.
  EXPECT_GT(b->_direction.x, 0.6f);
  bw.w.Destroy(z);
  bw.w.Frame(0.02f);  // gone at the end of this frame
  Vec3 last = b->_direction;
  GameObject* wall = Wall(bw.w, 0);  // a wall across the line, in front of where the zombie stood
  // Moves the wall onto the diagonal the bullet is flying and turns it 45 degrees to face it
  // squarely. The transforms are synced again, since Wall() did so for the old place.
  wall->transform()->SetPosition(Vec3(5, 1, 5));
  wall->transform()->SetRotation(Math::AngleAxis(45, Math::Up));
  bw.w.System<PhysicsWorld>().SyncTransforms();
  // After five frames in all the bullet has covered about 2 units and the wall is more than 6
  // away, so the direction is compared before the strike.
  for (int i = 0; i < 3; ++i) bw.w.Frame(0.02f);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->_direction, last);
  for (int i = 0; i < 60 && b; ++i) bw.w.Frame(0.02f);
  EXPECT_FALSE(b);
  EXPECT_EQ(bw.Named("fx unit").size(), 1u);
}

}  // namespace
