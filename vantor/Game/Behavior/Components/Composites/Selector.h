#pragma once
#include "vantor/Game/Behavior/Components/BComponent.h"

namespace Vantor::Game::Behavior::Components::Composites {

/// Tries the children in order until one succeeds: true at the first child that
/// gives true, false when none does.
/// A child that finishes with no value is skipped.
class Selector : public BComponent {
 public:
  static const std::string NAME;

  Selector(BComponent* parent, Behaviors* behaviors);
  static std::shared_ptr<Selector> Build(const engine::XmlNode& xml, BComponent* parent,
                                         Behaviors* behaviors);

  const std::string& name() const override { return NAME; }
  ReturnResult BehaveResult(const ReturnResult& lastResult) override;
  BComponentPtr Copy(BComponent* newParent) override;
  std::string ToString() const override;

  /// The next child to try; back to 0 whenever the node finishes.
  int index = 0;
};

}  // namespace Vantor::Game::Behavior::Components::Composites
