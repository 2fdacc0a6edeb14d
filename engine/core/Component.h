#pragma once
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class World;

/// A part of a scene object. Components are created by the object they
/// belong to (AddComponent, scene loading, instantiation) and die with it.
class Component : public Object {
 public:
  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  World* world() const;
  const std::string& name() const override;
  const std::string& tag() const;
  bool CompareTag(const std::string& t) const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

 private:
  friend class GameObject;
  friend class World;
  GameObject* gameObject_ = nullptr;
  bool destroyed_ = false;
  static constexpr size_t kNoSlot = static_cast<size_t>(-1);
  size_t typeSlot_ = kNoSlot;  // place in the world's list of its type
};

}  // namespace engine
