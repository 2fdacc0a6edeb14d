/*
 * Spawns a random number of template copies and throws each with the draws inherited from FxPush.
 */
#include "vantor/Game/Fx/FxPushMany.h"

#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "vantor/Game/Utils.h"

namespace Vantor::Game::Fx {

void FxPushMany::OnEnable() {
  // Drawn before the template check, so the random sequence advances even when there is nothing to
  // spawn.
  int n = Utils::RandomRange(amoutMin, amoutMax);
  engine::GameObject* tmpl = objects.get();
  if (!tmpl) return;
  for (int i = 0; i < n; ++i) {
    engine::GameObject* piece = world()->Instantiate(*tmpl, transform()->position(), engine::Math::Identity);
    if (auto* body = piece->GetComponent<engine::Rigidbody>()) {
      body->WakeUp();
      body->SetAngularVelocity(RandomAngular());
      engine::Vec3 dir = RandomDirection();
      // VelocityChange ignores mass, so the drawn force acts as a speed for light and heavy pieces
      // alike.
      body->AddForce(dir * RandomForce(), engine::ForceMode::VelocityChange);
    }
    // Outside the body check, so pieces without a Rigidbody are removed too.
    world()->Destroy(piece, liveTime);
  }
}

namespace {
const auto kReg = engine::Register<FxPushMany, FxPush>("FxPushMany")
                      .Field("liveTime", &FxPushMany::liveTime)
                      .Field("objects", &FxPushMany::objects)
                      .Field("amoutMin", &FxPushMany::amoutMin)
                      .Field("amoutMax", &FxPushMany::amoutMax);
}

}  // namespace Vantor::Game::Fx
