/*
 * Leaf that runs a component's bool routine step by step, one step per tick, and answers with the
 * value of that step. StartRun creates the routine when the leaf is constructed and again whenever
 * a run has ended, so the leaf repeats for as long as it is ticked. The position is kept in
 * enumerator between ticks.
 */
#include "vantor/Game/Behavior/Components/Actions/ActionEnumerator.h"

#include "engine/core/Text.h"

namespace Vantor::Game::Behavior::Components::Actions {

const std::string ActionEnumerator::NAME = "actionEnumerator";

ActionEnumerator::ActionEnumerator(BComponent* parent, ActionBinding action, std::string actionName,
                                   std::string componentName, Behaviors* behaviors)
    : AAction(parent, std::move(action), std::move(actionName), std::move(componentName), behaviors) {
  // Has to follow the base constructor, which stores the binding that StartRun calls.
  StartRun();
}

ActionEnumerator::ActionEnumerator(std::string actionName, std::string componentName,
                                   const engine::MethodInfo& member, engine::Component* component)
    : AAction(nullptr, FindMethod(component, member, engine::MethodShape::Routine), std::move(actionName),
              std::move(componentName), nullptr) {
  StartRun();
}

std::shared_ptr<ActionEnumerator> ActionEnumerator::Build(const engine::XmlNode& xml, BComponent* parent,
                                                          Behaviors* behaviors) {
  auto p = Prepare(xml, behaviors, "ActionEnumerator: don't have action attribute",
                   "ActionEnumerator: wrong component name [{1}] for menthod: [{0}]",
                   engine::MethodShape::Routine);
  if (!p) return nullptr;
  auto leaf = std::make_shared<ActionEnumerator>(parent, std::move(p->binding), std::move(p->actionName),
                                                 std::move(p->componentName), behaviors);
  leaf->isError = p->isError;
  leaf->messageError = std::move(p->messageError);
  return leaf;
}

void ActionEnumerator::StartRun() {
  // Replaces the routine held so far; without a live target it is cleared, so no old run is left
  // behind.
  if (engine::Component* target = action_.Target())
    enumerator = action_.member->callRoutine(target);
  else
    enumerator.Reset();
}

ReturnResult ActionEnumerator::BehaveResult(const ReturnResult&) {
  if (!action_.Target()) return NoAnswer();
  // A routine that yields false and then true answers false on tick 1 and true on tick 2. On tick
  // 3 MoveNext finds the end, so a new run is prepared and the answer is true; tick 4 answers with
  // the new run's first value.
  if (enumerator.MoveNext()) return ReturnResult(nullptr, enumerator.Current(), true);
  StartRun();
  return ReturnResult(nullptr, true, true);
}

BComponentPtr ActionEnumerator::Copy(BComponent* newParent) {
  // The constructor starts a routine of its own for the copy, so a half-finished run is not
  // carried over and the two leaves advance independently.
  auto copy =
      std::make_shared<ActionEnumerator>(newParent, action_, actionName, componentName, behaviorManager());
  CopyStateTo(*copy);
  return copy;
}

std::string ActionEnumerator::ToString() const {
  return engine::Format("[ActionEnumerator: {0}]", action_.ToString());
}

}  // namespace Vantor::Game::Behavior::Components::Actions
