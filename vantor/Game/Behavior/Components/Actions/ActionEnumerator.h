#pragma once
#include "engine/core/Routine.h"
#include "vantor/Game/Behavior/Components/Actions/AAction.h"

namespace Vantor::Game::Behavior::Components::Actions {

/// Advances a bool routine by one step per call and finishes with the value
/// it yields; when the routine has ended it finishes with true and starts a
/// new run for the next call.
class ActionEnumerator : public AAction {
 public:
  static const std::string NAME;

  /// A bound leaf in a tree.
  ActionEnumerator(BComponent* parent, ActionBinding action, std::string actionName,
                   std::string componentName, Behaviors* behaviors);
  /// A leaf bound from a catalogue entry; no parent and no tree yet.
  ActionEnumerator(std::string actionName, std::string componentName, const engine::MethodInfo& member,
                   engine::Component* component);
  /// Builds the leaf from its element; nullptr when the whole build fails.
  static std::shared_ptr<ActionEnumerator> Build(const engine::XmlNode& xml, BComponent* parent,
                                                 Behaviors* behaviors);

  const std::string& name() const override { return NAME; }
  ReturnResult BehaveResult(const ReturnResult& lastResult) override;
  BComponentPtr Copy(BComponent* newParent) override;
  std::string ToString() const override;

  /// The current run of the routine.
  engine::BoolRoutine enumerator;

 private:
  void StartRun();
};

}  // namespace Vantor::Game::Behavior::Components::Actions
