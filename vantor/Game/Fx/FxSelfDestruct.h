#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Vantor::Game::Fx {

/// Blows itself up when something on `layers` comes near, or when it has
/// stood for timeToStay seconds.
class FxSelfDestruct : public engine::Behaviour {
 public:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  /// Leaves the explosion in its place and destroys the object.
  void Bumm();

  float radius = 2.5f;
  /// Offset of the detection sphere.
  engine::Vec3 center{0};
  float timeToStay = 5;
  engine::Ref<engine::GameObject> exploPrefab;
  bool giveRotationToExplo = false;
  float exploDuration = 3.5f;
  /// Fastest fall of a 2D body (0: no limit). The engine simulates no 2D
  /// bodies, so there is never a fall to clamp and no physics step is spent.
  float maxFallSpeed = 0;
  std::vector<std::string> layers;

  float currentTime = 0;
  int layerCollision = 0;
  engine::Transform* tme = nullptr;

 private:
  bool blown_ = false;
};

}  // namespace Vantor::Game::Fx
