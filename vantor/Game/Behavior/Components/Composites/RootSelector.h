#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "vantor/Game/Behavior/Components/BComponent.h"

namespace Vantor::Game::Behavior::Components::Composites {

/// The root of a tree and its runner: one BehaveResult call is one tick. It
/// keeps the stack of pending frames, so a tick can stop after an action and
/// the next one resumes at the same place. Only the first child is run.
class RootSelector : public BComponent {
 public:
  static const std::string NAME;

  RootSelector(BComponent* parent, Behaviors* behaviors);
  static std::shared_ptr<RootSelector> Build(const engine::XmlNode& xml, BComponent* parent,
                                             Behaviors* behaviors);

  const std::string& name() const override { return NAME; }
  /// One tick (the argument is not used).
  ReturnResult BehaveResult(const ReturnResult& lastResult = {}) override;
  void AddChild(BComponentPtr child, int index) override;
  /// The root itself: a tree has one root.
  BComponentPtr Copy(BComponent* newParent) override;
  std::string ToString() const override;

  /// Frames waiting below the current one (empty between full passes).
  const std::vector<ReturnResult>& results() const { return results_; }
  /// The frame the next tick resumes with; none when the tree starts over.
  const std::optional<ReturnResult>& current() const { return current_; }

  /// On: each tick runs the tree to its end (full mode); off: each tick
  /// runs up to and including one action (step mode).
  bool updateAllTree = false;

 private:
  void Rewind();

  std::vector<ReturnResult> results_;
  std::optional<ReturnResult> current_;
  ReturnResult lastRes_;
  ReturnResult nextRes_;
  // Guards against loops that would never end a tick (see BehaveResult).
  uint64_t actionsRun_ = 0;
  std::vector<uint64_t> marks_;
  uint64_t currentMark_ = 0;
  const BComponent* finishedWithoutValue_ = nullptr;
};

}  // namespace Vantor::Game::Behavior::Components::Composites
