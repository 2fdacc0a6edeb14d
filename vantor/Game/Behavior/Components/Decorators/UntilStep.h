#pragma once
#include "vantor/Game/Behavior/Components/BComponent.h"

namespace Vantor::Game::Behavior::Components::Decorators {

/// The step both "until" decorators share: when the child's last answer is
/// `stopOn`, the node finishes with true; otherwise it runs its child again
/// (or, without a child, passes the last answer on).
inline ReturnResult UntilStep(const BComponent& node, const ReturnResult& lastResult, bool stopOn) {
  if (lastResult.result == stopOn) return ReturnResult(nullptr, true);
  const BComponentArray* children = node.childrenComponents();
  if (!children || children->empty()) return ReturnResult(nullptr, lastResult.result);
  return ReturnResult(children->front(), std::nullopt);
}

}  // namespace Vantor::Game::Behavior::Components::Decorators
