#pragma once
// Action leaves: each names a component type on the tree's own scene object
// and one of its published members; running the leaf calls that member. The
// binding is made once, when the tree is built.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"
#include "vantor/Game/Behavior/Components/BComponent.h"

namespace Vantor::Game::Behavior::Components::Actions {

/// The callable a leaf is bound to: one published member of one component.
struct ActionBinding {
  engine::Ref<engine::Component> component;
  const engine::MethodInfo* member = nullptr;

  explicit operator bool() const { return member != nullptr; }
  /// Bound, and the component still lives.
  engine::Component* Target() const { return member ? component.get() : nullptr; }
  /// "Type.member", or empty when unbound.
  std::string ToString() const;
};

class AAction : public BComponent {
 public:
  static const std::string ATTRIBUTE_ACTION;
  static const std::string ATTRIBUTE_COMPONENT_NAME;

  struct Names {
    std::optional<std::string> actionName;
    std::optional<std::string> componentName;
  };
  /// Reads "action" and "componentName" in attribute order; others are ignored.
  static Names FindAttributes(const engine::XmlNode& xmlElement);
  /// The first component whose registered type name is exactly `componentName`.
  static engine::Component* GetRightMono(std::string_view componentName,
                                         const std::vector<engine::Ref<engine::Component>>& components);
  /// Binds the method of that name (own or inherited) if it has `shape`;
  /// otherwise logs " --- {failure}; {object}; {name}" and gives nothing.
  /// Several public methods with the name fail the build of `owner`.
  static ActionBinding FindMethod(engine::Component* component, std::string_view name,
                                  engine::MethodShape shape, Behaviors* owner);
  /// Binds a catalogue method; logs " --- {failure}; {object}" on failure.
  static ActionBinding FindMethod(engine::Component* component, const engine::MethodInfo& method,
                                  engine::MethodShape shape);
  /// Binds the readable bool property of that name; logs and gives nothing
  /// when there is none.
  static ActionBinding FindProperty(engine::Component* component, std::string_view name);
  /// Binds a catalogue property; logs " --- {failure}" on failure.
  static ActionBinding FindProperty(engine::Component* component, const engine::MethodInfo& property);

  const ActionBinding& action() const { return action_; }
  std::unique_ptr<engine::XmlNode> ToXmlNode() const override;

  std::string actionName;
  std::string componentName;
  /// The build marked this leaf as faulty (the editor shows it).
  bool isError = false;
  std::string messageError;

 protected:
  AAction(BComponent* parent, ActionBinding action, std::string actionName, std::string componentName,
          Behaviors* behaviors);

  /// What every kind's Build does before creating the leaf.
  struct Prepared {
    ActionBinding binding;
    std::string actionName;
    std::string componentName;
    bool isError = false;
    std::string messageError;
  };
  /// Nothing when the build failed (missing "action", ambiguous name).
  static std::optional<Prepared> Prepare(const engine::XmlNode& xml, Behaviors* behaviors,
                                         std::string_view missingActionText,
                                         std::string_view wrongComponentText, engine::MethodShape shape);
  /// The answer of an unbound leaf (or one whose component is gone): no value.
  static ReturnResult NoAnswer() { return ReturnResult(nullptr, std::nullopt, true); }
  void CopyStateTo(AAction& copy) const;

  ActionBinding action_;
};

}  // namespace Vantor::Game::Behavior::Components::Actions
