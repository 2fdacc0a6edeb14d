/*
 * Runs children in order until one gives true, handing RootSelector one child per call and reading
 * that child's answer on the next call. The position is kept in index between calls, so a pass can
 * span several ticks.
 */
#include "vantor/Game/Behavior/Components/Composites/Selector.h"

#include "engine/core/Text.h"

namespace Vantor::Game::Behavior::Components::Composites {

const std::string Selector::NAME = "selector";

Selector::Selector(BComponent* parent, Behaviors* behaviors) {
  SetParent(parent);
  SetBehaviorManager(behaviors);
}

std::shared_ptr<Selector> Selector::Build(const engine::XmlNode& xml, BComponent* parent,
                                          Behaviors* behaviors) {
  auto node = std::make_shared<Selector>(parent, behaviors);
  node->SetChildren(GetComponents(node.get(), behaviors, xml));
  return node;
}

ReturnResult Selector::BehaveResult(const ReturnResult& lastResult) {
  const BComponentArray* children = childrenComponents();
  if (!children || children->empty()) return ReturnResult(nullptr, lastResult.result);
  if (lastResult.result == true) {
    index = 0;
    return ReturnResult(nullptr, true);
  }
  // The index moves on before the child has answered. With A false and B true, the calls return A,
  // then B, then finish with true and index back at 0.
  if (index < static_cast<int>(children->size()))
    return ReturnResult((*children)[static_cast<size_t>(index++)], std::nullopt);
  index = 0;
  return ReturnResult(nullptr, false);
}

BComponentPtr Selector::Copy(BComponent* newParent) {
  // The copy starts at its first child, whatever the position here.
  auto copy = std::make_shared<Selector>(newParent, behaviorManager());
  copy->SetChildren(CopyChildren(copy.get()));
  return copy;
}

std::string Selector::ToString() const { return engine::Format("[Selector: {0} \n]", ChildrenText()); }

}  // namespace Vantor::Game::Behavior::Components::Composites
