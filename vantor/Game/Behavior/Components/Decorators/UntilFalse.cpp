/*
 * Repeats a single child until it answers true, then finishes with true. There is no loop here:
 * each call looks only at the last answer and either finishes or requests the child again, so
 * repeating depends on the caller coming back with the child's value.
 */
#include "vantor/Game/Behavior/Components/Decorators/UntilFalse.h"

#include "engine/core/Text.h"
#include "vantor/Game/Behavior/Components/Decorators/UntilStep.h"

namespace Vantor::Game::Behavior::Components::Decorators {

const std::string UntilFalse::NAME = "untilFalse";

UntilFalse::UntilFalse(BComponent* parent, Behaviors* behaviors) {
  SetParent(parent);
  SetBehaviorManager(behaviors);
}

std::shared_ptr<UntilFalse> UntilFalse::Build(const engine::XmlNode& xml, BComponent* parent,
                                              Behaviors* behaviors) {
  auto node = std::make_shared<UntilFalse>(parent, behaviors);
  node->SetChildren(BComponentArray{GetComponent(node.get(), behaviors, xml)});
  return node;
}

ReturnResult UntilFalse::BehaveResult(const ReturnResult& lastResult) {
  // A last value of false, or none at all, requests the child; only true ends the node.
  ReturnResult r = UntilStep(*this, lastResult, true);
  // The mark is set on descend requests and finishes alike.
  r.isUntilFalse = true;
  return r;
}

void UntilFalse::AddChild(BComponentPtr child, int) { AddChildAndDeletePrevious(std::move(child)); }

BComponentPtr UntilFalse::Copy(BComponent* newParent) {
  auto copy = std::make_shared<UntilFalse>(newParent, behaviorManager());
  copy->SetChildren(CopyChildren(copy.get()));
  return copy;
}

std::string UntilFalse::ToString() const {
  BComponentPtr child = FirstChild();
  return engine::Format("[UntilFalse: {0}]", child ? child->ToString() : std::string());
}

}  // namespace Vantor::Game::Behavior::Components::Decorators
