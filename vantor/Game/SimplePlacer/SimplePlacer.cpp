/*
 * Fills the child points of its transform once, in Start, drawing a template for each point from a
 * working copy of pref. Each created object is recorded in units_ together with its point, and
 * isArrangeDone_ turns true only after the loop, so a reader of units() can wait for it.
 */
#include "vantor/Game/SimplePlacer/SimplePlacer.h"

#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "vantor/Game/Utils.h"

namespace Vantor::Game::SimplePlacer {

float PlacerRotation(float firstRotation, bool randomRotation, bool randomNinetyDegree) {
  if (!randomRotation) return firstRotation;
  if (randomNinetyDegree) return firstRotation + static_cast<float>(Utils::RandomRange(0, 4)) * 90.f;
  return Utils::RandomRange(-180.f, 180.f);
}

float SimplePlacer::RandomRotation() const {
  return PlacerRotation(firstRotation, randomRotation, randomNinetyDegree);
}

void SimplePlacer::Start() {
  std::vector<engine::Ref<engine::GameObject>> bag = pref;
  auto points = transform()->children();
  for (engine::Transform* point : points) {
    if (bag.empty()) break;  // nothing to place: still report done
    int i = Utils::RandomRange(0, static_cast<int>(bag.size()) - 1);
    engine::Ref<engine::GameObject> tmpl = bag[static_cast<size_t>(i)];
    bag.erase(bag.begin() + i);
    // Refilled at once, so with three templates the fourth point draws from the full set again.
    // The break above can therefore only fire when pref itself is empty.
    if (bag.empty()) bag = pref;
    // A null template has already used up its draw, so this point stays empty.
    if (!tmpl) continue;
    engine::GameObject* unit =
        world()->Instantiate(*tmpl, point->position(), engine::Math::Euler(0, RandomRotation(), 0));
    units_.push_back({unit, point});
  }
  isArrangeDone_ = true;
}

namespace {
const auto kReg = engine::Register<SimplePlacer, engine::Behaviour>("SimplePlacer")
                      .Field("pref", &SimplePlacer::pref)
                      .Field("firstRotation", &SimplePlacer::firstRotation)
                      .Field("randomRotation", &SimplePlacer::randomRotation)
                      .Field("randomNinetyDegree", &SimplePlacer::randomNinetyDegree)
                      .Property("isArrangeDone", &SimplePlacer::isArrangeDone);
}  // namespace

}  // namespace Vantor::Game::SimplePlacer
