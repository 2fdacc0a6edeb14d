#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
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
  // Inline (defined in GameObject.h): hot paths ask for them all the time.
  inline Transform* transform() const;
  inline World* world() const;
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

/// dynamic_cast<T*>(c), remembered for the last few dynamic types seen: the
/// answer (null, or where the T lies in the object) depends only on the
/// component's dynamic type, and searches ask about the same few types over
/// and over (a wheel for its car's body every step).
template <class T>
T* ComponentCast(Component* c) {
  if constexpr (std::is_base_of_v<T, Component>) {
    return c;
  } else {
    static constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
    struct Entry {
      const std::type_info* type;
      std::ptrdiff_t offset;
    };
    static thread_local Entry cache[16];
    if (!c) return nullptr;
    const std::type_info* dynamic = &typeid(*c);
    Entry& e = cache[(reinterpret_cast<std::uintptr_t>(dynamic) * 0x9E3779B97F4A7C15ull) >> 60];
    if (e.type != dynamic) {
      T* p = dynamic_cast<T*>(c);
      e = {dynamic, p ? reinterpret_cast<char*>(p) - reinterpret_cast<char*>(c) : kNotA};
      return p;
    }
    return e.offset == kNotA ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + e.offset);
  }
}

}  // namespace engine
