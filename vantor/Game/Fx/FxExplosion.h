#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace Vantor::Game::Fx {

/// A radial physics push, once, updateTime seconds after it is enabled
/// (unless its live time runs out first).
class FxExplosion : public engine::Behaviour {
 public:
  void Start() override;
  void OnEnable() override;
  void FixedUpdate() override;

  float physicForce = 100;
  bool forceUded = false;
  float radius = 1;
  float liveTime = 2;
  float updateTime = 0.5f;
  std::vector<std::string> layers;
  bool neverStop = false;

  int _layerCollision = 0;
  float _currentLiveTime = 0;
  float _currentUpdateTime = 0;
  bool _isForseUsed = false;

 private:
  void Push();
};

}  // namespace Vantor::Game::Fx
