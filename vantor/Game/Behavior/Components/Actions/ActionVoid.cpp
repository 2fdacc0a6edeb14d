/*
 * Implements a leaf that calls a bound method without a result and reports success. Build and Copy
 * produce leaves with a binding, names and owner, while BehaveResult makes the call and marks its
 * answer as an action, which ends a step-mode tick in RootSelector.
 */
#include "vantor/Game/Behavior/Components/Actions/ActionVoid.h"

#include "engine/core/Text.h"

namespace Vantor::Game::Behavior::Components::Actions {

const std::string ActionVoid::NAME = "actionVoid";

ActionVoid::ActionVoid(BComponent* parent, ActionBinding action, std::string actionName,
                       std::string componentName, Behaviors* behaviors)
    : AAction(parent, std::move(action), std::move(actionName), std::move(componentName), behaviors) {}

// Parent and owner start out null. Adopt fills in both when the leaf is added to a node.
ActionVoid::ActionVoid(std::string actionName, std::string componentName, const engine::MethodInfo& member,
                       engine::Component* component)
    : AAction(nullptr, FindMethod(component, member, engine::MethodShape::Void), std::move(actionName),
              std::move(componentName), nullptr) {}

std::shared_ptr<ActionVoid> ActionVoid::Build(const engine::XmlNode& xml, BComponent* parent,
                                              Behaviors* behaviors) {
  auto p = Prepare(xml, behaviors, "ActionVoid: don't have action attribute",
                   "ActionVoid: wrong component name [{1}] for menthod: [{0}]", engine::MethodShape::Void);
  // Null ends the build here; a lesser problem still yields a leaf, which carries its error state
  // from Prepare.
  if (!p) return nullptr;
  auto leaf = std::make_shared<ActionVoid>(parent, std::move(p->binding), std::move(p->actionName),
                                           std::move(p->componentName), behaviors);
  leaf->isError = p->isError;
  leaf->messageError = std::move(p->messageError);
  return leaf;
}

ReturnResult ActionVoid::BehaveResult(const ReturnResult&) {
  engine::Component* target = action_.Target();
  if (!target) return NoAnswer();
  action_.member->callVoid(target);
  // The method gives no value, so true stands for "was called": a Sequence moves on to its next
  // child, and a Selector finishes with true.
  return ReturnResult(nullptr, true, true);
}

BComponentPtr ActionVoid::Copy(BComponent* newParent) {
  auto copy = std::make_shared<ActionVoid>(newParent, action_, actionName, componentName, behaviorManager());
  CopyStateTo(*copy);
  return copy;
}

std::string ActionVoid::ToString() const { return engine::Format("[ActionVoid: {0}]", action_.ToString()); }

}  // namespace Vantor::Game::Behavior::Components::Actions
