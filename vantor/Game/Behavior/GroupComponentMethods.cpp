/*
 * Sorts a component type's registered members into lists by call shape and gathers their names. It
 * walks from the type up through its bases until it meets a stop type. The lists hold pointers
 * into the type tables, which must therefore outlive this object.
 */
#include "vantor/Game/Behavior/GroupComponentMethods.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "vantor/Game/Behavior/BehaviorAI.h"

namespace Vantor::Game::Behavior {

GroupComponentMethods::GroupComponentMethods(const engine::TypeInfo& type) {
  const engine::TypeInfo* stops[] = {&engine::TypeOf<engine::Behaviour>(),
                                     &engine::TypeOf<engine::Component>(), &engine::TypeOf<engine::Object>(),
                                     &engine::TypeOf<BehaviorAI>()};
  for (const engine::TypeInfo* t = &type; t; t = t->base) {
    // Types are compared by address; a type that is itself a stop yields empty lists.
    if (std::find(std::begin(stops), std::end(stops), t) != std::end(stops)) break;
    for (const auto& m : t->methods)
      if (m.shape == engine::MethodShape::Property) {
        actionProps.push_back(&m);
        names.push_back(m.name);
      }
    for (const auto& m : t->methods) {
      switch (m.shape) {
        case engine::MethodShape::Void:
          actionsVoid.push_back(&m);
          break;
        case engine::MethodShape::Bool:
          actionsBool.push_back(&m);
          break;
        case engine::MethodShape::Routine:
          actionsEnum.push_back(&m);
          break;
        case engine::MethodShape::Property:
        case engine::MethodShape::VoidArg:
          // Skips the push below: properties are already named above, and VoidArg members are left
          // out.
          continue;
      }
      names.push_back(m.name);
    }
  }
  std::sort(names.begin(), names.end());
}

}  // namespace Vantor::Game::Behavior
