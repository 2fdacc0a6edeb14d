#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"

namespace engine {

GameObject::~GameObject() {
  // Components go before the object; the Transform (first) goes last.
  while (components_.size() > 1) components_.pop_back();
  components_.clear();
}

void GameObject::SetTag(std::string tag) {
  if (tag == tag_) return;
  std::string old = std::move(tag_);
  tag_ = std::move(tag);
  if (world_) world_->OnTagChanged(this, old);
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Error(Format(
        "A game object can only be in one layer. The layer needs to be in the range [0...31] ({0}: {1})",
        name_, layer));
    return;
  }
  layer_ = layer;
  if (TransformWatch* w = transform_ ? transform_->watch() : nullptr) w->LayerChanged();
}

void GameObject::SetActive(bool value) {
  activeSelf_ = value;
  RefreshActive();
}

void GameObject::RefreshActive() {
  bool parentActive = true;
  if (Transform* p = transform_->parent()) parentActive = p->gameObject()->activeInHierarchy_;
  bool now = activeSelf_ && parentActive && !constructing_ && !isTemplate() && !dying_;
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // Any hook below may destroy this object, a component or a child at once
  // (a second singleton removes itself in Awake): after each one, re-check
  // before touching any of them again.
  RefBase self(this);
  // Components may add or remove components from their hooks: walk by index.
  for (size_t i = 0; i < components_.size(); ++i) {
    auto* b = ComponentCast<Behaviour>(components_[i].get());
    if (!b || b->destroyed_) continue;
    if (now && !b->awoken_) {
      b->awoken_ = true;
      if (b->type().hooks & kHookAwake) b->Awake();
      if (!self.object() || !activeInHierarchy_) return;  // Awake destroyed or deactivated the object
      if (!Resync(i, b)) continue;
    }
    world_->OnBehaviourStateChanged(b);
    if (!self.object()) return;
    if (!Resync(i, b)) continue;
    if (!now) world_->StopCoroutines(b);
  }
  auto kids = transform_->children();
  for (Transform* c : kids) {
    if (!self.object()) return;
    // A sibling's hook may have destroyed this child meanwhile.
    const auto& live = transform_->children();
    if (std::find(live.begin(), live.end(), c) == live.end()) continue;
    c->gameObject()->RefreshActive();
  }
}

void GameObject::OnParentChanged() {
  if (Transform* p = transform_->parent()) {
    int sid = p->gameObject()->sceneId_;
    if (sid != sceneId_ && !isTemplate() && sid != kTemplateScene) {
      std::vector<GameObject*> stack{this};
      while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->sceneId_ = sid;
        for (Transform* c : g->transform_->children()) stack.push_back(c->gameObject());
      }
    }
  }
  RefreshActive();
}

Component* GameObject::AddComponentOfType(const TypeInfo& type) {
  if (!type.factory || type.kind != TypeKind::Component) {
    Log::Error(Format("AddComponent: [{0}] is not a component type that can be created", type.name));
    return nullptr;
  }
  Object* o = type.factory();
  // The factory made an object of a registered type, whose kind tells what
  // it derives from (a cast by the type table instead of two dynamic_casts,
  // a tenth of a scene's components).
  if (!o || o->type().kind != TypeKind::Component) {
    delete o;
    return nullptr;
  }
  auto* c = static_cast<Component*>(o);
  c->gameObject_ = this;
  components_.emplace_back(c);
  world_->RegisterComponent(c);
  if (auto* b = o->type().isBehaviour ? static_cast<Behaviour*>(c) : nullptr; b && activeInHierarchy_) {
    // Awake or OnEnable may destroy the new component or its whole object at
    // once (a second singleton does): then nothing of either is touched again.
    RefBase alive(c);
    b->awoken_ = true;
    if (type.hooks & kHookAwake) b->Awake();
    if (!alive.object()) return nullptr;
    if (!b->destroyed_) world_->OnBehaviourStateChanged(b);
    if (!alive.object()) return nullptr;
  }
  return c;
}

bool GameObject::Resync(size_t& i, const Component* c) {
  if (i < components_.size() && components_[i].get() == c) return true;
  for (size_t k = 0; k < components_.size(); ++k)
    if (components_[k].get() == c) {
      i = k;
      return true;
    }
  --i;  // c is gone: whatever moved into its place is visited next
  return false;
}

Component* GameObject::GetComponentOfType(const TypeInfo& type) const {
  for (auto& c : components_)
    if (!c->destroyed_ && c->type().IsA(type)) return c.get();
  return nullptr;
}

std::vector<Component*> GameObject::components() const {
  std::vector<Component*> out;
  out.reserve(components_.size());
  for (auto& c : components_)
    if (!c->destroyed_) out.push_back(c.get());
  return out;
}

bool GameObject::SendMessage(const std::string& message, const Variant& arg) {
  // Held by Ref: a handler may destroy this object or its other components.
  std::vector<std::pair<RefBase, const MessageHandler*>> handlers;
  for (Component* c : components())
    if (const MessageHandler* h = c->type().FindMessage(message)) handlers.emplace_back(RefBase(c), h);
  bool any = false;
  for (auto& [ref, h] : handlers) {
    if (auto* c = static_cast<Component*>(ref.object()); c && !c->destroyed_) {
      (*h)(c, arg);
      any = true;
    }
  }
  return any;
}

// --- Component and Behaviour --------------------------------------------------

const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(const std::string& t) const { return gameObject_->CompareTag(t); }

void Behaviour::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  if (gameObject() && world()) world()->OnBehaviourStateChanged(this);
}

CoHandle Behaviour::StartCoroutine(Co co) { return world()->StartCoroutine(this, std::move(co)); }
void Behaviour::StopCoroutine(CoHandle h) { world()->StopCoroutine(this, h); }
void Behaviour::StopAllCoroutines() { world()->StopCoroutines(this); }
const Time& Behaviour::time() const { return world()->time(); }

namespace {
const auto kRegObject = Register<Object>("Object");
const auto kRegGameObject = Register<GameObject, Object>("GameObject");
const auto kRegComponent = Register<Component, Object>("Component");
const auto kRegBehaviour = Register<Behaviour, Component>("Behaviour");
const auto kRegAsset = Register<Asset, Object>("Asset");
const auto kRegText = Register<TextAsset, Asset>("TextAsset").Field("text", &TextAsset::text);
}  // namespace

}  // namespace engine
