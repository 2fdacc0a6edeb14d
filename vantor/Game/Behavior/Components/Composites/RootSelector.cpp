#include "vantor/Game/Behavior/Components/Composites/RootSelector.h"

#include "engine/core/Text.h"

namespace Vantor::Game::Behavior::Components::Composites {

const std::string RootSelector::NAME = "root";

RootSelector::RootSelector(BComponent* parent, Behaviors* behaviors) {
  SetParent(parent);
  SetBehaviorManager(behaviors);
}

std::shared_ptr<RootSelector> RootSelector::Build(const engine::XmlNode& xml, BComponent* parent,
                                                  Behaviors* behaviors) {
  auto node = std::make_shared<RootSelector>(parent, behaviors);
  node->SetChildren(GetComponents(node.get(), behaviors, xml));
  return node;
}

void RootSelector::AddChild(BComponentPtr child, int) { AddChildAndDeletePrevious(std::move(child)); }

BComponentPtr RootSelector::Copy(BComponent*) { return shared_from_this(); }

std::string RootSelector::ToString() const { return engine::Format("[RootSelector: {0}\n]", ChildrenText()); }

void RootSelector::Rewind() {
  current_.reset();
  results_.clear();
  marks_.clear();
  finishedWithoutValue_ = nullptr;
}

// Two situations would spin a tick forever, and both end it instead:
// - a decorator or random selector that is handed "no value" by the child it
//   just ran asks to run that child again (its child is an empty composite):
//   it finishes with no value itself, so its parent goes on as if skipped;
// - an until node would repeat its child although no action ran since it
//   last entered it: the tick ends there, as a repeat in full mode does.
ReturnResult RootSelector::BehaveResult(const ReturnResult&) {
  SetUsedUnitColor(1);
  if (!current_) {
    BComponentPtr first = FirstChild();
    if (!first) return {};
    current_ = ReturnResult(std::move(first), std::nullopt);
    lastRes_ = ReturnResult(nullptr, std::nullopt);
    currentMark_ = actionsRun_;
    finishedWithoutValue_ = nullptr;
  }
  while (true) {
    // The frame keeps the node alive while it runs.
    BComponent* node = current_->componentNext.get();
    if (!node) {
      Rewind();
      break;
    }
    nextRes_ = node->BehaveResult(lastRes_);
    node->SetUsedUnitColor(1);

    if (nextRes_.IsDescend()) {
      if (nextRes_.componentNext.get() != finishedWithoutValue_) {
        // The child is entered with the frame that chose it, whose value is none.
        lastRes_ = ReturnResult(nullptr, current_->result);
        results_.push_back(std::move(*current_));
        marks_.push_back(currentMark_);
        current_ = std::move(nextRes_);
        currentMark_ = actionsRun_;
        finishedWithoutValue_ = nullptr;
        continue;
      }
      nextRes_.componentNext = nullptr;
    }

    if (nextRes_.isAction) ++actionsRun_;
    finishedWithoutValue_ = nextRes_.result ? nullptr : node;
    bool stop = nextRes_.isAction && !updateAllTree;
    const bool repeats = (current_->isUntilTrue && nextRes_.result == true) ||
                         (current_->isUntilFalse && nextRes_.result == false);
    if (updateAllTree && repeats) stop = true;
    if (repeats && actionsRun_ == currentMark_) stop = true;

    lastRes_ = std::move(nextRes_);
    if (results_.empty()) {
      current_.reset();
    } else {
      current_ = std::move(results_.back());
      results_.pop_back();
      currentMark_ = marks_.back();
      marks_.pop_back();
    }
    if (stop || !current_) break;
  }
  return {};
}

}  // namespace Vantor::Game::Behavior::Components::Composites
