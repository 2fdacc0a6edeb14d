#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeTraits.h"
#include "engine/core/Variant.h"

namespace engine {

class World;

/// A scene object: name, tag, layer (0..31), active flag, one Transform and
/// its components. Created and destroyed through its World.
class GameObject : public Object {
 public:
  ~GameObject() override;

  const std::string& name() const override { return name_; }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag);
  bool CompareTag(const std::string& t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void SetLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activation propagates to the children: OnEnable/OnDisable on each
  /// behaviour whose state changes; deactivation stops their sequences.
  void SetActive(bool value);

  Transform* transform() const { return transform_; }
  World* world() const { return world_; }
  /// True for objects of the template store (never active, never found).
  bool isTemplate() const { return sceneId_ == kTemplateScene; }
  bool willSurviveSceneLoad() const { return sceneId_ == kPersistentScene; }

  template <class T>
  T* AddComponent() {
    InitTypeTraits<T>();
    return static_cast<T*>(AddComponentOfType(TypeOf<T>()));
  }
  /// Creates a component of a registered type; nullptr for a type without
  /// factory, or when its Awake or OnEnable destroyed it (or this object) at once.
  Component* AddComponentOfType(const TypeInfo& type);

  template <class T>
  T* GetComponent() const {
    for (size_t i = FirstCandidate<T>(); i < components_.size(); ++i)
      if (Component* c = components_[i].get(); !c->destroyed_)
        if (auto* p = ComponentCast<T>(c)) return p;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (size_t i = FirstCandidate<T>(); i < components_.size(); ++i)
      if (Component* c = components_[i].get(); !c->destroyed_)
        if (auto* p = ComponentCast<T>(c)) out.push_back(p);
    return out;
  }
  Component* GetComponentOfType(const TypeInfo& type) const;
  /// Depth first over this object and its descendants.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy_ || isTemplate())
      if (auto* p = GetComponent<T>()) return p;
    for (Transform* c : transform_->children())
      if (auto* p = c->gameObject()->GetComponentInChildren<T>(includeInactive)) return p;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!(includeInactive || activeInHierarchy_ || isTemplate())) return;
    for (auto* p : GetComponents<T>()) out.push_back(p);
    for (Transform* c : transform_->children())
      c->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (Transform* t = transform_; t; t = t->parent())
      if (auto* p = t->gameObject()->GetComponent<T>()) return p;
    return nullptr;
  }
  /// Components in their order on the object (the Transform first).
  std::vector<Component*> components() const;

  /// Calls the handler named `message` on every component that has one; no
  /// error when nobody answers. True when at least one handler ran.
  bool SendMessage(const std::string& message, const Variant& arg = {});

  static constexpr int kTemplateScene = 0;
  static constexpr int kPersistentScene = 1;
  int sceneId() const { return sceneId_; }

 private:
  // The Transform is always the first component: a search for a type the
  // Transform cannot be starts after it (saves a failing cast).
  template <class T>
  static constexpr size_t FirstCandidate() {
    return std::is_base_of_v<std::remove_cv_t<T>, Transform> ? 0 : 1;
  }
  friend class World;
  friend class Transform;
  GameObject() = default;
  void OnParentChanged();
  void RefreshActive();
  /// After a hook: points `i` at `c` again; false (and `i` one back) when `c` is gone.
  bool Resync(size_t& i, const Component* c);

  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool constructing_ = false;  // inside Instantiate/loading: activation waits
  int sceneId_ = 2;
  World* world_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  size_t worldIndex_ = 0;
  size_t tagSlot_ = 0;  // place in the world's list of its tag
  bool destroyPending_ = false;
  bool dying_ = false;  // being destroyed now: hooks see their object, nothing revives it
};

inline Transform* Component::transform() const { return gameObject_->transform(); }
inline World* Component::world() const { return gameObject_->world(); }

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  gameObject_->GetComponentsInChildren<T>(out, includeInactive);
  return out;
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}

}  // namespace engine
