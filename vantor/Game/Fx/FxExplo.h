#pragma once
#include <string>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "vantor/Game/UnitBase.h"

namespace engine {
class Collider;
}

namespace Vantor::Game::Fx {

/// An explosion that hurts: after timeWait, for `time` seconds, every unit
/// within `radius` on `layers` is hit once, harder the nearer it is.
class FxExplo : public engine::Behaviour {
 public:
  void Start() override;
  void FixedUpdate() override;
  engine::Co WaitAndBlast();

  /// 1.45 x radius - the horizontal distance of `at` from the centre
  /// (negative beyond 1.45 x radius: a pull).
  float StrengthAt(const engine::Vec3& at) const;

  float force = 2;
  float time = 0.5f;
  float radius = 0.5f;
  float timeWait = 0.1f;
  int power = 1;
  std::vector<std::string> layers;

  std::vector<engine::Ref<UnitBase>> objectsHit;
  double currentTime = 0;
  bool isWaitEnd = false;
  int layersMask = 0;

 private:
  void HitUnit(UnitBase& unit, const engine::Collider& c);
  bool WasHit(const UnitBase& unit) const;
};

}  // namespace Vantor::Game::Fx
