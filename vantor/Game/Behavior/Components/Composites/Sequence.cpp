/*
 * Runs children in order until one gives false, and finishes with true when none does. Each call
 * either hands RootSelector the next child or ends the pass, with index remembering the position
 * between calls and ticks.
 */
#include "vantor/Game/Behavior/Components/Composites/Sequence.h"

#include "engine/core/Text.h"

namespace Vantor::Game::Behavior::Components::Composites {

const std::string Sequence::NAME = "sequence";

Sequence::Sequence(BComponent* parent, Behaviors* behaviors) {
  SetParent(parent);
  SetBehaviorManager(behaviors);
}

std::shared_ptr<Sequence> Sequence::Build(const engine::XmlNode& xml, BComponent* parent,
                                          Behaviors* behaviors) {
  auto node = std::make_shared<Sequence>(parent, behaviors);
  node->SetChildren(GetComponents(node.get(), behaviors, xml));
  return node;
}

ReturnResult Sequence::BehaveResult(const ReturnResult& lastResult) {
  const BComponentArray* children = childrenComponents();
  if (!children || children->empty()) return ReturnResult(nullptr, lastResult.result);
  // An optional without a value does not equal false, so both the first entry and a child that
  // finished without a value go on to the next child.
  if (lastResult.result == false) {
    index = 0;
    return ReturnResult(nullptr, false);
  }
  if (index < static_cast<int>(children->size()))
    return ReturnResult((*children)[static_cast<size_t>(index++)], std::nullopt);
  // Reset so that the next pass starts at the first child again.
  index = 0;
  return ReturnResult(nullptr, true);
}

BComponentPtr Sequence::Copy(BComponent* newParent) {
  auto copy = std::make_shared<Sequence>(newParent, behaviorManager());
  copy->SetChildren(CopyChildren(copy.get()));
  return copy;
}

std::string Sequence::ToString() const { return engine::Format("[Sequence: {0} \n]", ChildrenText()); }

}  // namespace Vantor::Game::Behavior::Components::Composites
