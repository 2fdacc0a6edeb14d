/*
 * Spreads the templates of pref over the child points, so that no point is used twice. Awake
 * collects the points, and Start then has RandomUnit draw one for each template through
 * GetUnitPoint, which shrinks the list as it goes. Templates or points may be left over, whichever
 * are more.
 */
#include "vantor/Game/SimplePlacer_Once/SimplePlacer_Once.h"

#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "vantor/Game/SimplePlacer/SimplePlacer.h"
#include "vantor/Game/Utils.h"

namespace Vantor::Game::SimplePlacer_Once {

float SimplePlacer_Once::RandomRotation() const {
  return SimplePlacer::PlacerRotation(firstRotation, randomRotation, randomNinetyDegree);
}

void SimplePlacer_Once::Awake() {
  isArrangeDone_ = false;
  for (engine::Transform* t : transform()->children()) unitPoints_.emplace_back(t);
}

void SimplePlacer_Once::Start() {
  for (auto& tmpl : pref) {
    if (unitPoints_.empty()) break;  // more templates than points: the rest stay out
    // A null template is skipped before the draw, so it costs no point.
    if (!tmpl) continue;
    units_.push_back(RandomUnit(*tmpl));
  }
  isArrangeDone_ = true;
}

LocationUnit_Once SimplePlacer_Once::RandomUnit(const engine::GameObject& tmpl) {
  engine::Transform* point = GetUnitPoint(Utils::RandomRange(0, static_cast<int>(unitPoints_.size()) - 1));
  // Start appends this empty record too, so an entry of units_ can lack both object and point.
  if (!point) return {};
  engine::GameObject* unit =
      world()->Instantiate(tmpl, point->position(), engine::Math::Euler(0, RandomRotation(), 0));
  return {unit, point};
}

engine::Transform* SimplePlacer_Once::GetUnitPoint(int i) {
  if (i < 0 || i >= static_cast<int>(unitPoints_.size())) return nullptr;
  auto it = unitPoints_.begin();
  std::advance(it, i);
  // Read before the erase, which invalidates the iterator and destroys the list's reference.
  engine::Transform* t = it->get();
  unitPoints_.erase(it);
  return t;
}

namespace {
const auto kReg = engine::Register<SimplePlacer_Once, engine::Behaviour>("SimplePlacer_Once")
                      .Field("pref", &SimplePlacer_Once::pref)
                      .Field("firstRotation", &SimplePlacer_Once::firstRotation)
                      .Field("randomRotation", &SimplePlacer_Once::randomRotation)
                      .Field("randomNinetyDegree", &SimplePlacer_Once::randomNinetyDegree)
                      .Property("isArrangeDone", &SimplePlacer_Once::isArrangeDone);
}  // namespace

}  // namespace Vantor::Game::SimplePlacer_Once
