#pragma once
// Delivering UI events to the components of a scene object.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine::ExecuteEvents {

/// Whether a component may receive UI events now.
inline bool CanReceive(Component* c) {
  auto* b = dynamic_cast<Behaviour*>(c);
  return !b || b->isActiveAndEnabled();
}

template <class Handler>
bool CanHandle(const GameObject& go) {
  for (Component* c : go.components())
    if (dynamic_cast<Handler*>(c) && CanReceive(c)) return true;
  return false;
}

/// Calls f(handler) on every component of the object that implements the
/// interface and may receive events. True when at least one was called.
template <class Handler, class F>
bool Execute(GameObject* go, F&& f) {
  if (!go) return false;
  // Handlers may add or destroy components: hold them by Ref and re-check.
  std::vector<Ref<Component>> targets;
  for (Component* c : go->components())
    if (dynamic_cast<Handler*>(c)) targets.emplace_back(c);
  bool any = false;
  for (auto& r : targets) {
    Component* c = r.get();
    if (!c || !CanReceive(c)) continue;
    f(*dynamic_cast<Handler*>(c));
    any = true;
  }
  return any;
}

/// The first object from `go` upwards that can handle the event, or nullptr.
template <class Handler>
GameObject* GetEventHandler(GameObject* go) {
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    if (CanHandle<Handler>(*t->gameObject())) return t->gameObject();
  return nullptr;
}

}  // namespace engine::ExecuteEvents
