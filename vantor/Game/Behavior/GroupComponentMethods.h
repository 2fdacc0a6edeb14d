#pragma once
#include <string>
#include <vector>

#include "engine/core/TypeInfo.h"

namespace Vantor::Game::Behavior {

/// The members of one component type that tree actions can call: its own
/// and those of its registered bases, up to (not including) the engine's
/// component bases and the tree runner.
class GroupComponentMethods {
 public:
  explicit GroupComponentMethods(const engine::TypeInfo& type);

  const std::vector<const engine::MethodInfo*>& allVoid() const { return actionsVoid; }
  const std::vector<const engine::MethodInfo*>& allBool() const { return actionsBool; }
  const std::vector<const engine::MethodInfo*>& allEnumerators() const { return actionsEnum; }
  const std::vector<const engine::MethodInfo*>& allProperties() const { return actionProps; }
  /// Every name above, sorted; a member declared again by a subclass (an
  /// override) is listed once per declaring type.
  const std::vector<std::string>& allActions() const { return names; }

 private:
  std::vector<const engine::MethodInfo*> actionsVoid;
  std::vector<const engine::MethodInfo*> actionsBool;
  std::vector<const engine::MethodInfo*> actionsEnum;
  std::vector<const engine::MethodInfo*> actionProps;
  std::vector<std::string> names;
};

}  // namespace Vantor::Game::Behavior
