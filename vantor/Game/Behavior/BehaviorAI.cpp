/*
 * Builds a Behaviors tree at start and forwards each frame's Update to it; the tree itself keeps
 * the waitTime pace.
 */
#include "vantor/Game/Behavior/BehaviorAI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"

namespace Vantor::Game::Behavior {

void BehaviorAI::Start() { _behavior = MakeNewBehaviors(nullptr); }

void BehaviorAI::Update() {
  if (_behavior) _behavior->Update();
}

void BehaviorAI::MakeBehaviour() {
  // A successful rebuild also drops the old tree's timer, so the new one counts from 0.
  if (auto built = MakeNewBehaviors(nullptr)) _behavior = std::move(built);
}

std::unique_ptr<Behaviors> BehaviorAI::MakeNewBehaviors(Window::UnitArrang* arrang) {
  auto built = std::make_unique<Behaviors>(xmlAI.get(), gameObject(), waitTime, updateAllTree, arrang);
  // A missing or empty text is not a failed build: it gives a tree without root, whose updates run
  // nothing.
  if (built->buildFailed()) return nullptr;
  return built;
}

namespace {
const auto kReg = engine::Register<BehaviorAI, engine::Behaviour>("BehaviorAI")
                      .Field("xmlAI", &BehaviorAI::xmlAI)
                      .Field("updateAllTree", &BehaviorAI::updateAllTree)
                      .Field("waitTime", &BehaviorAI::waitTime)
                      .Method("MakeBehaviour", &BehaviorAI::MakeBehaviour);
}  // namespace

}  // namespace Vantor::Game::Behavior
