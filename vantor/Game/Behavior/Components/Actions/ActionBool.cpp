/*
 * Leaf that calls a bool method of a component and passes its result on as the node's answer.
 * Build gets the binding from AAction::Prepare, and BehaveResult uses it on each tick without a
 * new lookup.
 */
#include "vantor/Game/Behavior/Components/Actions/ActionBool.h"

#include "engine/core/Text.h"

namespace Vantor::Game::Behavior::Components::Actions {

const std::string ActionBool::NAME = "actionBool";

ActionBool::ActionBool(BComponent* parent, ActionBinding action, std::string actionName,
                       std::string componentName, Behaviors* behaviors)
    : AAction(parent, std::move(action), std::move(actionName), std::move(componentName), behaviors) {}

// Makes a leaf outside a tree, with neither parent nor manager. If the member does not fit the
// component, FindMethod logs it and the leaf stays unbound.
ActionBool::ActionBool(std::string actionName, std::string componentName, const engine::MethodInfo& member,
                       engine::Component* component)
    : AAction(nullptr, FindMethod(component, member, engine::MethodShape::Bool), std::move(actionName),
              std::move(componentName), nullptr) {}

std::shared_ptr<ActionBool> ActionBool::Build(const engine::XmlNode& xml, BComponent* parent,
                                              Behaviors* behaviors) {
  auto p = Prepare(xml, behaviors, "ActionBool: don't have action attribute []",
                   "ActionBool: wrong component name [{1}] for menthod: [{0}]", engine::MethodShape::Bool);
  // Nothing is created after a failed build; a merely faulty leaf is created and takes over the
  // error mark below.
  if (!p) return nullptr;
  auto leaf = std::make_shared<ActionBool>(parent, std::move(p->binding), std::move(p->actionName),
                                           std::move(p->componentName), behaviors);
  leaf->isError = p->isError;
  leaf->messageError = std::move(p->messageError);
  return leaf;
}

ReturnResult ActionBool::BehaveResult(const ReturnResult&) {
  engine::Component* target = action_.Target();
  // Target is checked on each tick because the component may be gone since the build.
  if (!target) return NoAnswer();
  return ReturnResult(nullptr, action_.member->callBool(target), true);
}

BComponentPtr ActionBool::Copy(BComponent* newParent) {
  // The copy takes the same binding, so it calls the same component as the original.
  auto copy = std::make_shared<ActionBool>(newParent, action_, actionName, componentName, behaviorManager());
  CopyStateTo(*copy);
  return copy;
}

std::string ActionBool::ToString() const { return engine::Format("[ActionBool: {0}]", action_.ToString()); }

}  // namespace Vantor::Game::Behavior::Components::Actions
