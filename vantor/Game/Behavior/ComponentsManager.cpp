/*
 * Lists the callable members of a scene object's components, grouped by type name. The constructor
 * does all the work, so components added later do not appear.
 */
#include "vantor/Game/Behavior/ComponentsManager.h"

#include "engine/core/Log.h"
#include "vantor/Game/Behavior/Behaviors.h"

namespace Vantor::Game::Behavior {

ComponentsManager::ComponentsManager(const engine::GameObject& obj) {
  for (const auto& c : Behaviors::FindComponents(obj)) {
    const engine::TypeInfo& type = c->type();
    if (!groups_.try_emplace(type.name, type).second)
      engine::Log::Error(
          engine::Format("ComponentsManager: [{0}] has a second [{1}] component; only the first is listed",
                         obj.name(), type.name));
  }
  // The map iterates in key order, which is what sorts the names.
  for (const auto& [name, group] : groups_) componentsNames_.push_back(name);
}

const GroupComponentMethods* ComponentsManager::GetActionsFromComponent(
    std::string_view componentName) const {
  // The pointer returned leads into the map and lives only as long as this catalogue.
  auto it = groups_.find(componentName);
  return it == groups_.end() ? nullptr : &it->second;
}

}  // namespace Vantor::Game::Behavior
