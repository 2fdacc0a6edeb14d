#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "vantor/Game/Behavior/GroupComponentMethods.h"

namespace Vantor::Game::Behavior {

/// The catalogue of one scene object: per component type (except the tree
/// runners) the members tree actions can call. Feeds the editor's menus.
class ComponentsManager {
 public:
  explicit ComponentsManager(const engine::GameObject& obj);

  const std::map<std::string, GroupComponentMethods, std::less<>>& groups() const { return groups_; }
  /// The type names, sorted.
  const std::vector<std::string>& componentsNames() const { return componentsNames_; }
  const GroupComponentMethods* GetActionsFromComponent(std::string_view componentName) const;

 private:
  std::map<std::string, GroupComponentMethods, std::less<>> groups_;
  std::vector<std::string> componentsNames_;
};

}  // namespace Vantor::Game::Behavior
