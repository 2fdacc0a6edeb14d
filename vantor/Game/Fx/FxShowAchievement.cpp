/*
 * Runs one endless coroutine from Start that switches inactive direct children back on; deeper
 * descendants are not visited.
 */
#include "vantor/Game/Fx/FxShowAchievement.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"

namespace Vantor::Game::Fx {

void FxShowAchievement::Start() { StartCoroutine(ShowChildren()); }

engine::Co FxShowAchievement::ShowChildren() {
  for (;;) {
    std::vector<engine::Transform*> children = transform()->children();  // a child's OnEnable may reparent
    for (engine::Transform* child : children)
      if (!child->gameObject()->activeSelf()) child->gameObject()->SetActive(true);
    // The wait comes after the pass, so the first pass is not delayed by two seconds.
    co_await engine::Seconds(2);
  }
}

namespace {
const auto kReg = engine::Register<FxShowAchievement, engine::Behaviour>("FxShowAchievement");
}

}  // namespace Vantor::Game::Fx
