#pragma once
// The base of every behaviour-tree node. Nodes are not evaluated
// recursively: each answers one BehaveResult call with a ReturnResult that
// either asks for one child to run next or reports a finished value, and the
// root keeps the stack of pending frames (see RootSelector).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/xml/XmlDocument.h"
#include "vantor/Game/Behavior/Location.h"
#include "vantor/Game/Behavior/ReturnResult.h"

namespace Vantor::Game::Behavior {
class Behaviors;
namespace Window {
class UnitWindow;
}
}  // namespace Vantor::Game::Behavior

namespace Vantor::Game::Behavior::Components {

class BComponent;
using BComponentPtr = std::shared_ptr<BComponent>;
/// A children array; a slot may be empty (a decorator with no child built).
using BComponentArray = std::vector<BComponentPtr>;

class BComponent : public std::enable_shared_from_this<BComponent> {
 public:
  BComponent();
  virtual ~BComponent();
  BComponent(const BComponent&) = delete;
  BComponent& operator=(const BComponent&) = delete;

  /// The children in order; nullptr for leaves and for nodes created empty.
  const BComponentArray* childrenComponents() const { return behaviors_ ? &*behaviors_ : nullptr; }
  /// The first child slot (possibly empty), or nullptr without any.
  BComponentPtr FirstChild() const;

  /// Highlight level for the editor, kept in 0..1.
  float usedUnitColor() const { return usedUnitColor_; }
  void SetUsedUnitColor(float value);

  BComponent* parent() const { return parent_; }
  void SetParent(BComponent* parent) { parent_ = parent; }
  /// The owning tree; gives actions the components they may call.
  Behaviors* behaviorManager() const { return behaviorManager_; }
  void SetBehaviorManager(Behaviors* manager) { behaviorManager_ = manager; }

  /// Editor grid cell.
  Location locationArrang;

  /// The kind's element name.
  virtual const std::string& name() const = 0;
  /// The editor's window of this node, made on the first request; nullptr
  /// without an editor.
  virtual Window::UnitWindow* window();
  /// Forgets the editor windows of this whole subtree (the editor closed).
  void DropWindows();

  /// One step of the node (only the root's loop calls it). The base gives
  /// a finished answer with no value.
  virtual ReturnResult BehaveResult(const ReturnResult& lastResult);
  /// Inserts `child` at `index` (clamped to the array), adopting it.
  virtual void AddChild(BComponentPtr child, int index);
  /// Removes the first occurrence of `child`, if any.
  virtual void RemoveChild(const BComponent* child);
  virtual void RemoveAllChildren();
  /// Copies of the non-empty slots, each with `newParent` as its parent;
  /// empty slots stay empty; nothing without a children array.
  virtual std::optional<BComponentArray> CopyChildren(BComponent* newParent) const;
  /// A fresh deep copy of the subtree below `newParent`.
  virtual BComponentPtr Copy(BComponent* newParent) = 0;

  /// A new document with this subtree as its document element.
  virtual engine::XmlDocument ToXml() const;
  /// ToXml() as text: two-space indentation, "\r\n", a declaration line.
  virtual std::string ToXmlString() const;
  /// This node's own element, without children.
  virtual std::unique_ptr<engine::XmlNode> ToXmlNode() const;
  /// Appends this subtree below `xml`.
  virtual void MakeXml(engine::XmlNode& xml) const;

  /// Text form for logs.
  virtual std::string ToString() const = 0;

  /// Keeps the editor windows of this whole subtree visible.
  void KeepVisible();
  /// Makes `unit` the only child, adopting it.
  void AddChildAndDeletePrevious(BComponentPtr unit);

  /// Builds every child node of `xmlNode` in document order, keeping those
  /// that were built.
  static BComponentArray GetComponents(BComponent* parent, Behaviors* behaviorManager,
                                       const engine::XmlNode& xmlNode);
  /// Builds the child nodes of `xmlNode` one by one up to the first that
  /// yields a node; later siblings are not built.
  static BComponentPtr GetComponent(BComponent* parent, Behaviors* behaviorManager,
                                    const engine::XmlNode& xmlNode);

 protected:
  void SetChildren(std::optional<BComponentArray> children) { behaviors_ = std::move(children); }
  /// Sets parent and owner of a new child and tells the editor.
  void Adopt(BComponent& child);
  /// "\n" and then, per child, "\n" and its text (the composites' log form).
  std::string ChildrenText() const;

  std::optional<BComponentArray> behaviors_;

 private:
  float usedUnitColor_ = 0;
  BComponent* parent_ = nullptr;
  Behaviors* behaviorManager_ = nullptr;
  std::unique_ptr<Window::UnitWindow> window_;
};

}  // namespace Vantor::Game::Behavior::Components
