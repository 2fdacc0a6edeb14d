/*
 * Implements a leaf that answers a tick with a bool read through its bound member. Build turns an
 * element into a leaf through the shared Prepare step, BehaveResult does the read on the current
 * target, and Copy makes another leaf with the same binding. The answer counts as an action, so in
 * step mode RootSelector ends its tick there.
 */
#include "vantor/Game/Behavior/Components/Actions/ActionProperty.h"

#include "engine/core/Text.h"

namespace Vantor::Game::Behavior::Components::Actions {

const std::string ActionProperty::NAME = "actionProperty";

ActionProperty::ActionProperty(BComponent* parent, ActionBinding action, std::string actionName,
                               std::string componentName, Behaviors* behaviors)
    : AAction(parent, std::move(action), std::move(actionName), std::move(componentName), behaviors) {}

ActionProperty::ActionProperty(std::string actionName, std::string componentName,
                               const engine::MethodInfo& member, engine::Component* component)
    : AAction(nullptr, FindProperty(component, member), std::move(actionName), std::move(componentName),
              nullptr) {}

std::shared_ptr<ActionProperty> ActionProperty::Build(const engine::XmlNode& xml, BComponent* parent,
                                                      Behaviors* behaviors) {
  auto p =
      Prepare(xml, behaviors, "ActionProperty: don't have action attribute",
              "ActionProperty: wrong component name [{1}] for menthod: [{0}]", engine::MethodShape::Property);
  if (!p) return nullptr;
  auto leaf = std::make_shared<ActionProperty>(parent, std::move(p->binding), std::move(p->actionName),
                                               std::move(p->componentName), behaviors);
  // The constructor has no error parameters, so the flag and text from Prepare are carried over
  // here. A leaf can therefore exist with isError set.
  leaf->isError = p->isError;
  leaf->messageError = std::move(p->messageError);
  return leaf;
}

ReturnResult ActionProperty::BehaveResult(const ReturnResult&) {
  // The target is looked up on each call and not kept between ticks. Without one the member is not
  // called.
  engine::Component* target = action_.Target();
  if (!target) return NoAnswer();
  return ReturnResult(nullptr, action_.member->callBool(target), true);
}

BComponentPtr ActionProperty::Copy(BComponent* newParent) {
  auto copy =
      std::make_shared<ActionProperty>(newParent, action_, actionName, componentName, behaviorManager());
  CopyStateTo(*copy);
  return copy;
}

std::string ActionProperty::ToString() const {
  return engine::Format("[ActionPropBoll: {0}]", action_.ToString());
}

}  // namespace Vantor::Game::Behavior::Components::Actions
