#pragma once
#include "vantor/Game/Behavior/Components/BComponent.h"

namespace Vantor::Game::Behavior::Components::Decorators {

/// Runs the child again and again while it gives false; the first true ends
/// the node with true. In full mode the child runs at most once per tick.
class UntilFalse : public BComponent {
 public:
  static const std::string NAME;

  UntilFalse(BComponent* parent, Behaviors* behaviors);
  /// Builds the first child element that yields a node; later ones are not
  /// built. The one slot stays empty when none does.
  static std::shared_ptr<UntilFalse> Build(const engine::XmlNode& xml, BComponent* parent,
                                           Behaviors* behaviors);

  const std::string& name() const override { return NAME; }
  ReturnResult BehaveResult(const ReturnResult& lastResult) override;
  /// The child becomes the only child, whatever the index.
  void AddChild(BComponentPtr child, int index) override;
  BComponentPtr Copy(BComponent* newParent) override;
  std::string ToString() const override;
};

}  // namespace Vantor::Game::Behavior::Components::Decorators
