/*
 * Scatters props by trial: for each wanted prop it draws a random footprint, rejects it if it
 * overlaps one already placed, and otherwise creates the prop and records it in arrange_. Start
 * runs Arrange once and then reports it done. Kinds are handled in list order, so earlier ones
 * claim space first.
 */
#include "vantor/Game/PuttRandomly/PuttRandomly.h"

#include <cmath>

#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "vantor/Game/Utils.h"

namespace Vantor::Game::PuttRandomly {

// The random point is the centre, so half the footprint is taken off to get the corner: a draw of
// 1 with a width of 4 gives x = -1.
Rect PrefabPut::GenerateRandomLocation(const Size& zone) const {
  float cx = Utils::RandomRange(0.f, zone.width);
  float cy = Utils::RandomRange(0.f, zone.length);
  return {cx - sizeMin.width * 0.5f, cy - sizeMin.length * 0.5f, sizeMin.width, sizeMin.length};
}

void PuttRandomly::Start() {
  Arrange();
  isArrangeDone_ = true;
}

// arrange_ is not cleared, so a further call adds more props around those already placed.
void PuttRandomly::Arrange() {
  const engine::Vec3 origin = transform()->position();
  for (const PrefabPut& kind : prefabs) {
    int n = Utils::RandomRange(kind.amount, kind.amountMax);
    if (n < 1) continue;
    for (int i = 0; i < n; ++i) {
      // When all kTriesPerProp draws collide, this prop is skipped without notice, so a crowded
      // area ends up with fewer than n.
      for (int attempt = 0; attempt < kTriesPerProp; ++attempt) {
        Rect candidate = kind.GenerateRandomLocation(size);
        bool free = true;
        for (const ArrangePrefabs& placed : arrange_)
          if (candidate.Overlaps(placed.Location)) {
            free = false;
            break;
          }
        if (!free) continue;
        engine::Vec2 c = candidate.center();
        // Area coordinates start at a corner, the placer stands at the centre. In a 10 by 10 area
        // with the origin at (100, 0, 50), centre (2, 8) becomes (97, 0, 53).
        engine::Vec3 worldPos = origin + engine::Vec3(c.x, 0, c.y) - size.ToVector3() * 0.5f;
        float turn = kind.putRotate;
        if (kind.randomRotate) {
          // Rounding down gives quarter turns of 0, 90, 180 or 270 degrees on top of putRotate;
          // the other branch gives any angle up to 360.
          if (kind.onlyNintyDegrees)
            turn += std::floor(Utils::RandomRange(0.f, 4.f)) * 90.f;
          else
            turn += 2.f * Utils::RandomRange(0.f, 180.f);
        }
        engine::GameObject* prop = nullptr;
        if (kind.unitPrefab)
          prop = world()->Instantiate(*kind.unitPrefab, worldPos, engine::Math::Euler(0, turn, 0));
        if (prop && kind.randomSpriteScale)
          if (engine::Transform* sprite = prop->transform()->Find("sprite")) {
            float s = Utils::RandomRange(kind.spriteMin, kind.spriteMax);
            sprite->SetLocalScale(engine::Vec3(s));
          }
        // Recorded even when no prop was created, so the footprint still blocks later draws.
        arrange_.push_back({candidate, prop, worldPos});
        break;
      }
    }
  }
}

namespace {
const auto kRegSize =
    engine::Register<Size>("Size").Field("width", &Size::width).Field("length", &Size::length);
const auto kRegPut = engine::Register<PrefabPut>("PrefabPut")
                         .Field("unitPrefab", &PrefabPut::unitPrefab)
                         .Field("amount", &PrefabPut::amount)
                         .Field("amountMax", &PrefabPut::amountMax)
                         .Field("sizeMin", &PrefabPut::sizeMin)
                         .Field("putRotate", &PrefabPut::putRotate)
                         .Field("randomRotate", &PrefabPut::randomRotate)
                         .Field("onlyNintyDegrees", &PrefabPut::onlyNintyDegrees)
                         .Field("randomSpriteScale", &PrefabPut::randomSpriteScale)
                         .Field("spriteMin", &PrefabPut::spriteMin)
                         .Field("spriteMax", &PrefabPut::spriteMax);
const auto kReg = engine::Register<PuttRandomly, engine::Behaviour>("PuttRandomly")
                      .Field("size", &PuttRandomly::size)
                      .Field("prefabs", &PuttRandomly::prefabs)
                      .Property("isArrangeDone", &PuttRandomly::isArrangeDone)
                      .Method("Arrange", &PuttRandomly::Arrange);
}  // namespace

}  // namespace Vantor::Game::PuttRandomly
