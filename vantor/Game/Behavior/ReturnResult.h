#pragma once
#include <memory>
#include <optional>

namespace Vantor::Game::Behavior {

namespace Components {
class BComponent;
}

/// One answer of a tree node: either "run this child next" (a descend
/// request: a child and no value) or a finished value (possibly none).
class ReturnResult {
 public:
  ReturnResult() = default;
  ReturnResult(std::shared_ptr<Components::BComponent> componentNext, std::optional<bool> result);
  ReturnResult(std::shared_ptr<Components::BComponent> componentNext, std::optional<bool> result,
               bool isAction);

  /// No value and a child to run: the caller is asked to go down.
  bool IsDescend() const { return !result.has_value() && componentNext != nullptr; }

  std::shared_ptr<Components::BComponent> componentNext;
  std::optional<bool> result;
  bool isAction = false;
  bool isUntilTrue = false;
  bool isUntilFalse = false;
};

}  // namespace Vantor::Game::Behavior
