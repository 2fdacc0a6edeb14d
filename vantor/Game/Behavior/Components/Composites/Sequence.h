#pragma once
#include "vantor/Game/Behavior/Components/BComponent.h"

namespace Vantor::Game::Behavior::Components::Composites {

/// Runs the children in order while they succeed: false at the first child that
/// gives false, true when all do.
/// A child that finishes with no value is skipped.
class Sequence : public BComponent {
 public:
  static const std::string NAME;

  Sequence(BComponent* parent, Behaviors* behaviors);
  static std::shared_ptr<Sequence> Build(const engine::XmlNode& xml, BComponent* parent,
                                         Behaviors* behaviors);

  const std::string& name() const override { return NAME; }
  ReturnResult BehaveResult(const ReturnResult& lastResult) override;
  BComponentPtr Copy(BComponent* newParent) override;
  std::string ToString() const override;

  /// The next child to try; back to 0 whenever the node finishes.
  int index = 0;
};

}  // namespace Vantor::Game::Behavior::Components::Composites
