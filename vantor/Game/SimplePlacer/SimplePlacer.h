#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Vantor::Game::SimplePlacer {

/// One placed prop and the point it stands on.
struct LocationUnit {
  engine::Ref<engine::GameObject> Unit;
  engine::Ref<engine::Transform> Position;
};

/// Puts one prop on every child point, drawing the templates from a bag that
/// is refilled when empty, so each is used once before any is used again.
class SimplePlacer : public engine::Behaviour {
 public:
  void Start() override;

  /// The turn about the vertical axis for the next prop, in degrees.
  float RandomRotation() const;
  bool isArrangeDone() const { return isArrangeDone_; }
  const std::vector<LocationUnit>& units() const { return units_; }

  std::vector<engine::Ref<engine::GameObject>> pref;
  float firstRotation = 0;
  bool randomRotation = false;
  bool randomNinetyDegree = false;

 private:
  std::vector<LocationUnit> units_;
  bool isArrangeDone_ = false;
};

/// The turn rule shared by the point placers.
float PlacerRotation(float firstRotation, bool randomRotation, bool randomNinetyDegree);

}  // namespace Vantor::Game::SimplePlacer
