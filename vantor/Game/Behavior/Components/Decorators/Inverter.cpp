/*
 * Flips the boolean answer of a single child. Asked with no value, the node requests its child;
 * asked with a value, it finishes with the opposite. It keeps no state between calls, as the last
 * answer alone selects the step.
 */
#include "vantor/Game/Behavior/Components/Decorators/Inverter.h"

#include "engine/core/Text.h"

namespace Vantor::Game::Behavior::Components::Decorators {

const std::string Inverter::NAME = "inverter";

Inverter::Inverter(BComponent* parent, Behaviors* behaviors) {
  SetParent(parent);
  SetBehaviorManager(behaviors);
}

std::shared_ptr<Inverter> Inverter::Build(const engine::XmlNode& xml, BComponent* parent,
                                          Behaviors* behaviors) {
  auto node = std::make_shared<Inverter>(parent, behaviors);
  // The node has to exist first, because the child is built with this raw parent pointer.
  node->SetChildren(BComponentArray{GetComponent(node.get(), behaviors, xml)});
  return node;
}

ReturnResult Inverter::BehaveResult(const ReturnResult& lastResult) {
  const BComponentArray* children = childrenComponents();
  // Without a child the last value is passed on as it is, not inverted.
  if (!children || children->empty()) return ReturnResult(nullptr, lastResult.result);
  // If the slot holds null, this is no descend request but a finish without a value.
  if (!lastResult.result) return ReturnResult(children->front(), std::nullopt);
  return ReturnResult(nullptr, !*lastResult.result);
}

void Inverter::AddChild(BComponentPtr child, int) { AddChildAndDeletePrevious(std::move(child)); }

BComponentPtr Inverter::Copy(BComponent* newParent) {
  auto copy = std::make_shared<Inverter>(newParent, behaviorManager());
  copy->SetChildren(CopyChildren(copy.get()));
  return copy;
}

std::string Inverter::ToString() const {
  BComponentPtr child = FirstChild();
  return engine::Format("[Inverter: {0}]", child ? child->ToString() : std::string());
}

}  // namespace Vantor::Game::Behavior::Components::Decorators
