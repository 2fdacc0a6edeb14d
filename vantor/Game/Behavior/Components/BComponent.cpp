/*
 * Holds the child list, XML output and editor-window handling shared by the tree nodes. Children
 * are owned through shared pointers, while the parent and the owning tree are plain back pointers
 * that Adopt sets. A missing child array differs from an empty one, and single slots may be null,
 * so the walks over children test for both. GetComponents and GetComponent turn XML elements into
 * nodes through Behaviors::BuildComponent.
 */
#include "vantor/Game/Behavior/Components/BComponent.h"

#include <algorithm>

#include "vantor/Game/Behavior/Behaviors.h"
#include "vantor/Game/Behavior/Window/UnitWindow.h"

namespace Vantor::Game::Behavior::Components {

// Constructor and destructor are defined here because the header only forward-declares UnitWindow,
// and destroying the unique_ptr needs the complete type.
BComponent::BComponent() = default;
BComponent::~BComponent() = default;

BComponentPtr BComponent::FirstChild() const {
  return behaviors_ && !behaviors_->empty() ? behaviors_->front() : nullptr;
}

void BComponent::SetUsedUnitColor(float value) { usedUnitColor_ = std::clamp(value, 0.0f, 1.0f); }

Window::UnitWindow* BComponent::window() {
  // A null result is not remembered, so the next call tries Create again.
  if (!window_) window_ = Window::UnitWindow::Create(*this);
  return window_.get();
}

void BComponent::DropWindows() {
  // Works on window_ directly, because window() would create the very windows that are to go.
  window_.reset();
  if (behaviors_)
    for (auto& c : *behaviors_)
      if (c) c->DropWindows();
}

ReturnResult BComponent::BehaveResult(const ReturnResult&) { return {}; }

void BComponent::Adopt(BComponent& child) {
  child.SetParent(this);
  child.SetBehaviorManager(behaviorManager_);
  // Parent and owner are set first, since KeepVisible may create windows for the child's subtree.
  child.KeepVisible();
  if (Window::UnitWindow* w = window()) w->WaitFadeOffFroUnits();
}

void BComponent::AddChild(BComponentPtr child, int index) {
  if (!child) return;
  BComponentArray next = behaviors_ ? *behaviors_ : BComponentArray{};
  // With three children, index 10 becomes 3 and appends, while -1 becomes 0 and inserts at the
  // front.
  size_t at = index < 0 ? 0 : std::min(static_cast<size_t>(index), next.size());
  next.insert(next.begin() + static_cast<std::ptrdiff_t>(at), child);
  behaviors_ = std::move(next);
  Adopt(*child);
}

void BComponent::AddChildAndDeletePrevious(BComponentPtr unit) {
  if (!unit) return;
  behaviors_ = BComponentArray{unit};
  Adopt(*unit);
}

void BComponent::RemoveChild(const BComponent* child) {
  if (!behaviors_ || !child) return;
  auto it = std::find_if(behaviors_->begin(), behaviors_->end(),
                         [child](const BComponentPtr& c) { return c.get() == child; });
  // An unknown child leaves the list as it is.
  if (it == behaviors_->end()) return;
  // A removed node may live on (the editor's clipboard): it has no parent now.
  if ((*it)->parent() == this) (*it)->SetParent(nullptr);
  behaviors_->erase(it);
}

// A child whose parent is already another node keeps that parent. Afterwards there is no array at
// all, whereas RemoveChild can leave an empty one.
void BComponent::RemoveAllChildren() {
  if (behaviors_)
    for (auto& c : *behaviors_)
      if (c && c->parent() == this) c->SetParent(nullptr);
  behaviors_.reset();
}

std::optional<BComponentArray> BComponent::CopyChildren(BComponent* newParent) const {
  if (!behaviors_) return std::nullopt;
  // Sized up front with null slots, so each copy keeps the index of its source.
  BComponentArray out(behaviors_->size());
  for (size_t i = 0; i < behaviors_->size(); ++i)
    if ((*behaviors_)[i]) out[i] = (*behaviors_)[i]->Copy(newParent);
  return out;
}

engine::XmlDocument BComponent::ToXml() const {
  engine::XmlDocument doc;
  engine::XmlNode& top = doc.node().Append(ToXmlNode());
  if (behaviors_)
    for (const auto& c : *behaviors_)
      if (c) c->MakeXml(top);
  return doc;
}

std::string BComponent::ToXmlString() const { return ToXml().ToString(); }

std::unique_ptr<engine::XmlNode> BComponent::ToXmlNode() const {
  return std::make_unique<engine::XmlNode>(engine::XmlNodeType::Element, name());
}

void BComponent::MakeXml(engine::XmlNode& xml) const {
  engine::XmlNode& mine = xml.Append(ToXmlNode());
  if (behaviors_)
    for (const auto& c : *behaviors_)
      if (c) c->MakeXml(mine);
}

void BComponent::KeepVisible() {
  // Without a factory the walk could only ask each node for a window in vain.
  if (!Window::UnitWindow::HasFactory()) return;
  // An explicit stack replaces recursion, so the depth of the tree does not use up the call stack.
  std::vector<BComponent*> stack{this};
  while (!stack.empty()) {
    BComponent* n = stack.back();
    stack.pop_back();
    if (Window::UnitWindow* w = n->window()) w->KeepVisible();
    if (n->behaviors_)
      for (auto& c : *n->behaviors_)
        if (c) stack.push_back(c.get());
  }
}

std::string BComponent::ChildrenText() const {
  std::string out = "\n";
  if (behaviors_)
    for (const auto& c : *behaviors_) {
      out += "\n";
      if (c) out += c->ToString();
    }
  return out;
}

BComponentArray BComponent::GetComponents(BComponent* parent, Behaviors* behaviorManager,
                                          const engine::XmlNode& xmlNode) {
  BComponentArray out;
  for (const auto& child : xmlNode.children()) {
    // Tested before each child, so a failure while building one stops its later siblings. Nodes
    // built before it are still returned.
    if (behaviorManager && behaviorManager->buildFailed()) break;
    if (BComponentPtr c = Behaviors::BuildComponent(*child, parent, behaviorManager))
      out.push_back(std::move(c));
  }
  return out;
}

BComponentPtr BComponent::GetComponent(BComponent* parent, Behaviors* behaviorManager,
                                       const engine::XmlNode& xmlNode) {
  for (const auto& child : xmlNode.children()) {
    if (behaviorManager && behaviorManager->buildFailed()) break;
    // An element that yields no node does not end the search; the next sibling is tried.
    if (BComponentPtr c = Behaviors::BuildComponent(*child, parent, behaviorManager)) return c;
  }
  return nullptr;
}

}  // namespace Vantor::Game::Behavior::Components
