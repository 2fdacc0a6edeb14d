#pragma once
#include "vantor/Game/Behavior/Components/BComponent.h"

namespace Vantor::Game::Behavior::Components::Decorators {

/// Inverts the child's value.
class Inverter : public BComponent {
 public:
  static const std::string NAME;

  Inverter(BComponent* parent, Behaviors* behaviors);
  /// Builds the first child element that yields a node; later ones are not
  /// built. The one slot stays empty when none does.
  static std::shared_ptr<Inverter> Build(const engine::XmlNode& xml, BComponent* parent,
                                         Behaviors* behaviors);

  const std::string& name() const override { return NAME; }
  ReturnResult BehaveResult(const ReturnResult& lastResult) override;
  /// The child becomes the only child, whatever the index.
  void AddChild(BComponentPtr child, int index) override;
  BComponentPtr Copy(BComponent* newParent) override;
  std::string ToString() const override;
};

}  // namespace Vantor::Game::Behavior::Components::Decorators
