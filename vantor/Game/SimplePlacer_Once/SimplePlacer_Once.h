#pragma once
#include <list>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Vantor::Game::SimplePlacer_Once {

struct LocationUnit_Once {
  engine::Ref<engine::GameObject> Unit;
  engine::Ref<engine::Transform> Position;
};

/// Places every template exactly once, each on a random free child point.
class SimplePlacer_Once : public engine::Behaviour {
 public:
  void Awake() override;
  void Start() override;

  float RandomRotation() const;
  /// Takes a random free point and creates the template there.
  LocationUnit_Once RandomUnit(const engine::GameObject& tmpl);
  /// The i-th free point (from 0, in list order), removed from the free list.
  engine::Transform* GetUnitPoint(int i);

  bool isArrangeDone() const { return isArrangeDone_; }
  const std::list<engine::Ref<engine::Transform>>& unitPoints() const { return unitPoints_; }
  const std::list<LocationUnit_Once>& units() const { return units_; }

  std::vector<engine::Ref<engine::GameObject>> pref;
  float firstRotation = 0;
  bool randomRotation = false;
  bool randomNinetyDegree = false;

 private:
  std::list<engine::Ref<engine::Transform>> unitPoints_;
  std::list<LocationUnit_Once> units_;
  bool isArrangeDone_ = false;
};

}  // namespace Vantor::Game::SimplePlacer_Once
