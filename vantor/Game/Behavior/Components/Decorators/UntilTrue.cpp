/*
 * Repeats a single child while it answers true; the first false ends the node, which then itself
 * answers true. Each call decides from the last answer alone, so the caller drives the repetition.
 */
#include "vantor/Game/Behavior/Components/Decorators/UntilTrue.h"

#include "engine/core/Text.h"
#include "vantor/Game/Behavior/Components/Decorators/UntilStep.h"

namespace Vantor::Game::Behavior::Components::Decorators {

const std::string UntilTrue::NAME = "untilTrue";

UntilTrue::UntilTrue(BComponent* parent, Behaviors* behaviors) {
  SetParent(parent);
  SetBehaviorManager(behaviors);
}

std::shared_ptr<UntilTrue> UntilTrue::Build(const engine::XmlNode& xml, BComponent* parent,
                                            Behaviors* behaviors) {
  auto node = std::make_shared<UntilTrue>(parent, behaviors);
  node->SetChildren(BComponentArray{GetComponent(node.get(), behaviors, xml)});
  return node;
}

ReturnResult UntilTrue::BehaveResult(const ReturnResult& lastResult) {
  // A last value of false gives no child and true; a last value of true, or none, gives the child
  // and no value.
  ReturnResult r = UntilStep(*this, lastResult, false);
  r.isUntilTrue = true;
  return r;
}

void UntilTrue::AddChild(BComponentPtr child, int) { AddChildAndDeletePrevious(std::move(child)); }

BComponentPtr UntilTrue::Copy(BComponent* newParent) {
  auto copy = std::make_shared<UntilTrue>(newParent, behaviorManager());
  // The children are copied once the copy exists, because they take it as their parent.
  copy->SetChildren(CopyChildren(copy.get()));
  return copy;
}

std::string UntilTrue::ToString() const {
  BComponentPtr child = FirstChild();
  return engine::Format("[UntilTrue: {0}]", child ? child->ToString() : std::string());
}

}  // namespace Vantor::Game::Behavior::Components::Decorators
