/*
 * Builds in code the car, guns, message receivers and targets that the weapons tests run against.
 * The constructor empties the stored preferences and leaves the car under construction, so that
 * what Own and AddGun add is in place when Finish wakes the whole hierarchy. Each message asset of
 * the rig has a receiver that files what arrives in `got`, where tests read it. After Finish, Run
 * moves the world on in fixed steps.
 */
#include "WeaponsRig.h"

#include "engine/anim/Animator.h"
#include "engine/core/Register.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/ParticleSystem.h"
#include "vantor/Game/Car/Guns/Bullet.h"

using namespace engine;
using Vantor::Game::Car::Guns::Bullet;

namespace weapontest {

namespace {
// Runs during static initialisation, so the type is registered before AddTarget first adds a
// Target.
const auto kRegTarget = Register<Target, Vantor::Game::UnitBase>("TestWeaponTarget");

const char* KindName(GunsType k) {
  switch (k) {
    case GunsType::turret:
      return "turret";
    case GunsType::minigun:
      return "minigun";
    case GunsType::rocket:
      return "rocket";
    case GunsType::fire:
      return "fire";
    case GunsType::laser:
      return "laser";
  }
  return "gun";
}

// A ring of four states: shown, hiding, hidden, showing. The "show" flag releases the two idle
// states; the two moving ones have no condition and pass on to the next idle by themselves.
void HatchAnimator(Animator* a) {
  a->AddParameter("show", true);
  a->AddState({"Switch_gun_show_idle", 1, 1, true});
  a->AddState({"Switch_gun_hide", 0.2f, 1, false});
  a->AddState({"Switch_gun_hide_idle", 1, 1, true});
  a->AddState({"Switch_gun_show", 0.2f, 1, false});
  a->SetDefaultState("Switch_gun_show_idle");
  a->AddTransition({"Switch_gun_show_idle", "Switch_gun_hide", {{"show", false}}, false, 1, 0});
  a->AddTransition({"Switch_gun_hide", "Switch_gun_hide_idle", {}, true, 1, 0});
  a->AddTransition({"Switch_gun_hide_idle", "Switch_gun_show", {{"show", true}}, false, 1, 0});
  a->AddTransition({"Switch_gun_show", "Switch_gun_show_idle", {}, true, 1, 0});
}
}  // namespace

GameObject* AddTarget(World& w, const Vec3& at, int layer, float radius) {
  GameObject* go = w.CreateGameObject("zombie");
  go->SetLayer(layer);
  go->transform()->SetPosition(at);
  go->AddComponent<SphereCollider>()->SetRadius(radius);
  go->AddComponent<Target>();
  // Lets physics queries made before the next frame already find the collider at its place.
  w.System<PhysicsWorld>().SyncTransforms();
  return go;
}

Rig::Rig(World& world) : w(world) {
  // Preferences stay in memory and start empty, so purchases from an earlier Rig cannot leak into
  // this one.
  PlayerPrefs::UseMemory();
  PlayerPrefs::DeleteAll();
  // Under construction, components do not wake when added, which leaves time to fill in the
  // pointers below.
  root = w.CreateUnderConstruction("Car");
  root->SetTag("Player");
  root->SetLayer(9);
  auto* body = root->AddComponent<Rigidbody>();
  // Kinematic and without gravity, the car does not fall although the scene has no ground.
  body->isKinematic = true;
  body->useGravity = false;
  car = root->AddComponent<Vantor::Game::Car::Car>();
  gunsObject = w.CreateUnderConstruction("Guns", root->transform());
  gunsObject->transform()->SetLocalPosition(Vec3(0, 1, 0));
  gunsObject->SetLayer(9);
  manager = gunsObject->AddComponent<GunManager>();
  manager->_prefGuns = &prefGuns;
  manager->_car = car;
  manager->_msgOverheatShowHide = &overheatShowHide;
  manager->_msgAmmoShowHide = &ammoShowHide;
  manager->_msgCurrentGunsName = &gunName;

  bulletTemplate = w.CreateTemplate("bullet");
  bulletTemplate->AddComponent<Bullet>();
  w.CreateTemplate("sprite", bulletTemplate->transform());
  wreckTemplate = w.CreateTemplate("wreck");
  wreckTemplate->AddComponent<Rigidbody>()->useGravity = false;

  for (MsgEvtSend* m : {&ammoCount, &overheatSetValue, &overheatReset, &overheatSecondReset, &lockSwitch,
                        &overheatShowHide, &ammoShowHide, &gunName})
    Listen(*m);
}

Rig::~Rig() = default;

void Rig::Listen(MsgEvtSend& msg) {
  GameObject* go = w.CreateGameObject("receiver");
  // Kept inactive until its sender and listeners are set; switching it on at the end lets the
  // component start fully wired.
  go->SetActive(false);
  auto* answer = go->AddComponent<MsgEvtAnswer>();
  answer->_sender = &msg;
  // The listeners keep this pointer. Entries of a std::map do not move when others are inserted,
  // so it stays valid while further messages are added.
  Received* r = &got[&msg];
  answer->onMsgEventInt.AddListener([r](int v) { r->ints.push_back(v); });
  answer->onMsgEventFloat.AddListener([r](float v) { r->floats.push_back(v); });
  answer->onMsgEventBool.AddListener([r](bool v) { r->bools.push_back(v); });
  answer->onMsgEvent.AddListener([r] { ++r->bare; });
  // Only text payloads are kept, such as gun names; an object message of another type leaves no
  // trace in `got`.
  answer->onMsgEventObj.AddListener([r](const Variant& v) {
    if (auto* s = std::get_if<std::string>(&v)) r->names.push_back(*s);
  });
  go->SetActive(true);
}

// All guns of a rig share the same message assets, so `got` tells what was sent but not by which
// gun.
Gun* Rig::AddGun(GunsType kind, bool withAnimator) {
  GameObject* go = w.CreateUnderConstruction(KindName(kind), gunsObject->transform());
  go->SetLayer(9);
  auto* gun = go->AddComponent<Gun>();
  gun->_type = kind;
  gun->bullet = bulletTemplate->GetComponent<Bullet>();
  gun->_manager = manager;
  gun->_destroyGunModel = wreckTemplate;
  gun->prefItems = &prefItems;
  gun->_msgAmmoCount = &ammoCount;
  gun->_msgOverheatSetValue = &overheatSetValue;
  gun->_msgOverheatReset = &overheatReset;
  gun->_msgOverheatSecondReset = &overheatSecondReset;
  gun->msgOverheatShowLockSwich = &lockSwitch;
  // Without an animator `_anim` is left untouched and the gun has no hatch movement to play.
  if (withAnimator) {
    auto* a = go->AddComponent<Animator>();
    HatchAnimator(a);
    gun->_anim = a;
  }
  GameObject* barrel = w.CreateUnderConstruction("Barrel", go->transform());
  // One unit ahead of the barrel, which puts it at (0, 1, 1) for a car at the origin.
  w.CreateUnderConstruction("ShotPoint", barrel->transform())->transform()->SetLocalPosition(Vec3(0, 0, 1));
  w.CreateUnderConstruction("Barrel_Idle", barrel->transform());
  // The barrel's two looks start as a pair, idle one active and shot one inactive.
  w.CreateUnderConstruction("Barrel_Shot", barrel->transform())->SetActive(false);
  w.CreateUnderConstruction("Smoke", barrel->transform())->AddComponent<ParticleSystem>();
  return gun;
}

void Rig::Own(GunsType kind) {
  const char* key = kind == GunsType::turret    ? "_isBuyTurret"
                    : kind == GunsType::minigun ? "_isBuyMinigun"
                    : kind == GunsType::rocket  ? "_isBuyRocket"
                                                : "_isBuyFire";
  // The purchase lasts until the next Rig is built, whose constructor deletes all preferences.
  PlayerPrefs::SetInt(key, 1);
}

// Finishing the root is enough, as "Guns" and every gun hang below it.
void Rig::Finish() { w.FinishConstruction(root); }

void Rig::Run(int frames) {
  for (int i = 0; i < frames; ++i) {
    // Cleared before each frame, so stuck time never adds up over a long run; tests of a stuck car
    // set keepAlive to false.
    if (keepAlive) car->stackTime = 0;
    // Fixed steps make frame counts exact times: 50 frames are one second.
    w.Frame(0.02f);
  }
}

// Decided by exclusion: whatever is not hiding, hidden or rising counts as ready, even StDie, and
// so would a state newly added to Gun. The check of `state` comes first so that a gun without a
// state machine is simply not ready.
bool Rig::Ready(Gun* g) const {
  return g->state && !g->InState(&Gun::StHide) && !g->InState(&Gun::StHideWaitForAnim) &&
         !g->InState(&Gun::StHideInside) && !g->InState(&Gun::StShowWaitForAnim);
}

}  // namespace weapontest
