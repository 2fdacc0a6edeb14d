#pragma once
// A code-built car with guns, knives and zombie stand-ins for the weapons tests.
#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Variant.h"
#include "engine/core/World.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/Car/Guns/Gun.h"
#include "vantor/Game/Car/Guns/GunManager.h"
#include "vantor/Game/Preferences/PrefDatasSGuns.h"
#include "vantor/Game/Preferences/PrefDatasSItems.h"
#include "vantor/Game/UnitBase.h"
#include "vantor/MsgEvtAnswer.h"

namespace weapontest {

using Vantor::Game::Car::Guns::Gun;
using Vantor::Game::Car::Guns::GunManager;
using Vantor::Game::Preferences::GunsType;

/// A zombie (or scenery) stand-in that records every hit it receives.
class Target : public Vantor::Game::UnitBase {
 public:
  struct Hit {
    int form;  // 1: plain, 2: push, 3: directed
    engine::Vec3 vec{0};
    float force = 0;
    int power = 0;
    BulletType type = BulletType::normal;
  };
  std::vector<Hit> hits;
  /// Like a zombie, its object is destroyed at its first hit.
  bool dieOnHit = false;
  void OnHit(BulletType t) override { Record({1, {}, 0, 0, t}); }
  void OnHit(const engine::Vec3& f, BulletType t) override { Record({2, f, 0, 0, t}); }
  void OnHit(const engine::Vec3& d, float force, int power, BulletType t) override {
    Record({3, d, force, power, t});
  }

 private:
  void Record(const Hit& h) {
    hits.push_back(h);
    if (dieOnHit) world()->Destroy(gameObject());
  }
};

/// Everything one message asset received.
struct Received {
  std::vector<int> ints;
  std::vector<float> floats;
  std::vector<bool> bools;
  std::vector<std::string> names;
  int bare = 0;
};

/// A target on layer 8 (or another) with a sphere collider at the feeler height.
engine::GameObject* AddTarget(engine::World& w, const engine::Vec3& at, int layer = 8, float radius = 0.5f);

class Rig {
 public:
  /// A car at the origin facing +Z; its "Guns" child at (0, 1, 0).
  explicit Rig(engine::World& world);
  ~Rig();

  /// A gun of the kind under "Guns" (call before Finish).
  Gun* AddGun(GunsType kind, bool withAnimator = false);
  /// Marks the kind as bought in the store (the record buys only turret
  /// and minigun itself); call before Finish.
  void Own(GunsType kind);
  /// Completes construction: Awake runs for the whole car.
  void Finish();
  /// Frames of 0.02 s; the car is kept from counting as stuck.
  void Run(int frames);
  void RunSeconds(float s) { Run(static_cast<int>(s / 0.02f + 0.5f)); }
  /// Frames until pred holds (at most `limit`); the number run, or -1.
  template <class P>
  int RunUntil(P pred, int limit = 2000) {
    for (int i = 0; i < limit; ++i) {
      if (pred()) return i;
      Run(1);
    }
    return pred() ? limit : -1;
  }
  /// The gun has opened its hatch and waits in StIdle or later.
  bool Ready(Gun* g) const;

  engine::World& w;
  engine::GameObject* root = nullptr;
  engine::GameObject* gunsObject = nullptr;
  Vantor::Game::Car::Car* car = nullptr;
  GunManager* manager = nullptr;
  engine::GameObject* bulletTemplate = nullptr;
  engine::GameObject* wreckTemplate = nullptr;
  Vantor::Game::Preferences::PrefDatasSGuns prefGuns;
  Vantor::Game::Preferences::PrefDatasSItems prefItems;
  bool keepAlive = true;

  MsgEvtSend ammoCount, overheatSetValue, overheatReset, overheatSecondReset, lockSwitch;
  MsgEvtSend overheatShowHide, ammoShowHide, gunName;
  std::map<const MsgEvtSend*, Received> got;

 private:
  void Listen(MsgEvtSend& msg);
};

}  // namespace weapontest
