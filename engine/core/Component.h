#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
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
/// and over (a zombie for its car's parts every frame). Each set of the
/// cache holds two types, the one asked last first: where the linker put the
/// type descriptions decides which types share a set, and with one type per
/// set two hot types in one set would each pay a dynamic_cast every time.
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
    static constexpr int kSetBits = 5;
    static thread_local Entry cache[1 << kSetBits][2];
    if (!c) return nullptr;
    const std::type_info* dynamic = &typeid(*c);
    Entry* set = cache[(reinterpret_cast<std::uintptr_t>(dynamic) * 0x9E3779B97F4A7C15ull) >> (64 - kSetBits)];
    if (set[0].type != dynamic) {
      if (set[1].type != dynamic) {
        T* p = dynamic_cast<T*>(c);
        set[1] = {dynamic, p ? reinterpret_cast<char*>(p) - reinterpret_cast<char*>(c) : kNotA};
      }
      std::swap(set[0], set[1]);
    }
    const std::ptrdiff_t offset = set[0].offset;
    return offset == kNotA ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
  }
}

}  // namespace engine
