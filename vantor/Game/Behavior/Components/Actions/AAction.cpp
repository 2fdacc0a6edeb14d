/*
 * Resolves the component and member names of an action element into an ActionBinding that the leaf
 * can call later without searching again. Prepare drives the build: it reads the attributes, finds
 * the component by type name, then binds through FindProperty or FindMethod according to the
 * wanted shape. Faults have two levels. A missing action attribute or an ambiguous method name
 * fails the whole tree, while a wrong component or an unsuitable member is logged and leaves the
 * leaf unbound.
 */
#include "vantor/Game/Behavior/Components/Actions/AAction.h"

#include <map>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "vantor/Game/Behavior/Behaviors.h"

namespace Vantor::Game::Behavior::Components::Actions {

const std::string AAction::ATTRIBUTE_ACTION = "action";
const std::string AAction::ATTRIBUTE_COMPONENT_NAME = "componentName";

namespace {

const char* ShapeText(engine::MethodShape shape) {
  switch (shape) {
    case engine::MethodShape::Void:
      return "returns nothing";
    case engine::MethodShape::Bool:
      return "returns bool";
    case engine::MethodShape::Routine:
      return "returns a bool routine";
    case engine::MethodShape::Property:
      return "is a bool property";
    case engine::MethodShape::VoidArg:
      return "takes a parameter";
  }
  return "?";
}

std::string ObjectName(const engine::Component& c) {
  return c.gameObject() ? c.gameObject()->name() : std::string();
}

// For a void method Fire on a type Guard, with a bool wanted, the text is "[Guard.Fire] returns
// nothing, this action needs a method that returns bool".
std::string ShapeFailure(const engine::TypeInfo& type, const engine::MethodInfo& m,
                         engine::MethodShape wanted) {
  return engine::Format("[{0}.{1}] {2}, this action needs a method that {3}", type.name, m.name,
                        ShapeText(m.shape), ShapeText(wanted));
}

// Methods of the same name with the same parameters: the most derived one
// hides the others (an override). Different parameters are overloads.
int SignatureOf(const engine::MethodInfo& m) {
  // Methods without a parameter share key 0 whatever they return, so a bool Fire() in a derived
  // type hides a void Fire() in its base. Adding 1 to the argument kind keeps a kind numbered 0
  // apart from them.
  return m.shape == engine::MethodShape::VoidArg ? 1 + static_cast<int>(m.argKind) : 0;
}

}  // namespace

std::string ActionBinding::ToString() const {
  if (!member) return {};
  return engine::Format("{0}.{1}", member->owner ? member->owner->name : std::string(), member->name);
}

AAction::AAction(BComponent* parent, ActionBinding action, std::string actionName, std::string componentName,
                 Behaviors* behaviors)
    : actionName(std::move(actionName)), componentName(std::move(componentName)), action_(std::move(action)) {
  SetParent(parent);
  SetBehaviorManager(behaviors);
}

// The optionals tell an absent attribute from an empty one: action="" counts as present, and
// Prepare fails the build just for an absent one.
AAction::Names AAction::FindAttributes(const engine::XmlNode& xmlElement) {
  Names names;
  for (const auto& a : xmlElement.attributes()) {
    if (a.name == ATTRIBUTE_ACTION) names.actionName = a.value;
    if (a.name == ATTRIBUTE_COMPONENT_NAME) names.componentName = a.value;
  }
  return names;
}

engine::Component* AAction::GetRightMono(std::string_view componentName,
                                         const std::vector<engine::Ref<engine::Component>>& components) {
  // Entries whose reference is null are passed over, and when two components have the same type
  // the earlier one is taken.
  for (const auto& c : components)
    if (c && c->type().name == componentName) return c.get();
  return nullptr;
}

// Gathers the methods of that name over the whole base chain, one per signature, and accepts the
// name if exactly one remains. The shape is compared afterwards, so an overload is reported as
// ambiguous even when just one candidate has the wanted shape.
ActionBinding AAction::FindMethod(engine::Component* component, std::string_view name,
                                  engine::MethodShape shape, Behaviors* owner) {
  if (!component) return {};
  const engine::TypeInfo& type = component->type();
  std::map<int, const engine::MethodInfo*> bySignature;
  bool twiceInOneType = false;
  // The walk goes from the component's own type towards its bases. That order matters because
  // emplace keeps an existing entry, so the most derived method of each signature stays.
  for (const engine::TypeInfo* t = &type; t; t = t->base) {
    std::set<int> here;
    for (const auto& m : t->methods) {
      // A property of the same name is left out, so it neither binds here nor makes the name
      // ambiguous.
      if (m.name != name || m.shape == engine::MethodShape::Property) continue;
      const int sig = SignatureOf(m);
      // The set is new for each type, so a repeated key here means two methods in one type, which
      // cannot be an override. The map alone would not show this, as it silently drops the second.
      twiceInOneType |= !here.insert(sig).second;
      bySignature.emplace(sig, &m);
    }
  }
  // Fire() in the base and Fire(int) in the derived type give two keys and are ambiguous; Fire()
  // in both gives one key and binds the derived one.
  if (twiceInOneType || bySignature.size() > 1) {
    Behaviors::FailBuild(owner,
                         engine::Format("Ambiguous match found: [{0}] has several public methods named [{1}]",
                                        type.name, name));
    return {};
  }
  std::string failure;
  if (bySignature.empty()) {
    failure = engine::Format("[{0}] has no public method [{1}]", type.name, name);
  } else if (const engine::MethodInfo* m = bySignature.begin()->second; m->shape != shape) {
    failure = ShapeFailure(type, *m, shape);
  } else {
    // The variable m declared in the condition above is still in scope in this branch.
    return ActionBinding{engine::Ref<engine::Component>(component), m};
  }
  engine::Log::Error(engine::Format(" --- {0}; {1}; {2}", failure, ObjectName(*component), name));
  return {};
}

// The member is already chosen, so there is no search by name and no ambiguity. The checks make
// sure that its owner is the component's type or a base of it, and that the leaf can call it in
// the wanted shape.
ActionBinding AAction::FindMethod(engine::Component* component, const engine::MethodInfo& method,
                                  engine::MethodShape shape) {
  if (!component) return {};
  std::string failure;
  if (!method.owner || !component->type().IsA(*method.owner))
    failure = engine::Format("[{0}.{1}] is not a member of [{2}]", method.owner ? method.owner->name : "?",
                             method.name, component->type().name);
  else if (method.shape != shape)
    failure = ShapeFailure(component->type(), method, shape);
  else
    return ActionBinding{engine::Ref<engine::Component>(component), &method};
  engine::Log::Error(engine::Format(" --- {0}; {1}", failure, ObjectName(*component)));
  return {};
}

ActionBinding AAction::FindProperty(engine::Component* component, std::string_view name) {
  if (!component) return {};
  const engine::MethodInfo* p = component->type().FindMethod(name, engine::MethodShape::Property);
  if (!p) {
    engine::Log::Error(engine::Format(" --- property don't find: {0}", name));
    return {};
  }
  // The overload for a known property repeats the ownership check and also requires a getter.
  return FindProperty(component, *p);
}

ActionBinding AAction::FindProperty(engine::Component* component, const engine::MethodInfo& property) {
  if (!component) return {};
  std::string failure;
  // A property can exist without callBool; it is refused here because the leaf would have nothing
  // to read.
  if (property.shape != engine::MethodShape::Property || !property.callBool)
    failure = engine::Format("[{0}] is not a readable bool property", property.name);
  else if (!property.owner || !component->type().IsA(*property.owner))
    failure = engine::Format("[{0}] is not a property of [{1}]", property.name, component->type().name);
  else
    return ActionBinding{engine::Ref<engine::Component>(component), &property};
  engine::Log::Error(engine::Format(" --- {0}", failure));
  return {};
}

// Has three outcomes: nullopt when the build failed, a Prepared with isError set when the leaf is
// to be created but marked, and a plain Prepared otherwise.
std::optional<AAction::Prepared> AAction::Prepare(const engine::XmlNode& xml, Behaviors* behaviors,
                                                  std::string_view missingActionText,
                                                  std::string_view wrongComponentText,
                                                  engine::MethodShape shape) {
  Names names = FindAttributes(xml);
  if (!names.actionName) {
    Behaviors::FailBuild(behaviors, std::string(missingActionText));
    return std::nullopt;
  }
  Prepared p;
  p.actionName = *names.actionName;
  p.componentName = names.componentName.value_or(std::string());
  // A tree built without a scene object has no components to search, so the names are returned
  // unbound and without an error mark.
  if (behaviors && !behaviors->bindsActions()) return p;
  engine::Component* component = nullptr;
  if (names.componentName && behaviors) component = GetRightMono(p.componentName, behaviors->components());
  if (!component) {
    // The build goes on with a marked, unbound leaf that still keeps its names, so the editor can
    // show it and ToXmlNode can write it back.
    p.isError = true;
    p.messageError = engine::Format(wrongComponentText, p.actionName, p.componentName);
    engine::Log::Error(p.messageError);
    return p;
  }
  if (shape == engine::MethodShape::Property) {
    p.binding = FindProperty(component, p.actionName);
    if (!p.binding) {
      p.isError = true;
      p.messageError = engine::Format("ActionProperty: I can't find property [{0}]", p.actionName);
    }
  } else {
    p.binding = FindMethod(component, p.actionName, shape, behaviors);
    // FindMethod also returns an empty binding for a missing method, so the flag is what tells an
    // ambiguous name, which ends the build, from a fault that does not.
    if (behaviors && behaviors->buildFailed()) return std::nullopt;
  }
  return p;
}

// The binding and the names reach a copy through its constructor; the error mark has to be carried
// over separately.
void AAction::CopyStateTo(AAction& copy) const {
  copy.isError = isError;
  copy.messageError = messageError;
}

std::unique_ptr<engine::XmlNode> AAction::ToXmlNode() const {
  auto e = BComponent::ToXmlNode();
  // Both attributes come from the stored names, not from the binding, so an unbound leaf is
  // written with the names it was read with.
  e->SetAttribute(ATTRIBUTE_COMPONENT_NAME, componentName);
  e->SetAttribute(ATTRIBUTE_ACTION, actionName);
  return e;
}

}  // namespace Vantor::Game::Behavior::Components::Actions
