#pragma once
#include "vantor/Game/Behavior/Components/Actions/AAction.h"

namespace Vantor::Game::Behavior::Components::Actions {

/// Reads a bool property and finishes with its value.
class ActionProperty : public AAction {
 public:
  static const std::string NAME;

  /// A bound leaf in a tree.
  ActionProperty(BComponent* parent, ActionBinding action, std::string actionName, std::string componentName,
                 Behaviors* behaviors);
  /// A leaf bound from a catalogue entry; no parent and no tree yet.
  ActionProperty(std::string actionName, std::string componentName, const engine::MethodInfo& member,
                 engine::Component* component);
  /// Builds the leaf from its element; nullptr when the whole build fails.
  static std::shared_ptr<ActionProperty> Build(const engine::XmlNode& xml, BComponent* parent,
                                               Behaviors* behaviors);

  const std::string& name() const override { return NAME; }
  ReturnResult BehaveResult(const ReturnResult& lastResult) override;
  BComponentPtr Copy(BComponent* newParent) override;
  std::string ToString() const override;
};

}  // namespace Vantor::Game::Behavior::Components::Actions
