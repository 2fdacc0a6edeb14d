/*
 * Sorts a type by its base class at compile time and stores the result in the TypeInfo from
 * TypeOf. InitTypeTraits takes a component's hook bits from HookMaskOf and sets a creator only
 * where T can be default-constructed. The world later tests those bits to decide which behaviours
 * to list and call.
 */
#pragma once
// Compile-time facts about a C++ type, written into its TypeInfo the first
// time the type is used: its kind, factory and the hooks it overrides.
#include <type_traits>

#include "engine/core/Asset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/TypeInfo.h"

namespace engine {

// Enough for the is_same test below; InitTypeTraits<GameObject>() itself needs the full class.
class GameObject;

// If T inherits Awake untouched, &T::Awake has type void (Behaviour::*)(); an override in T or in
// a class between changes the class in that type, and the bit is set. Each hook must be accessible
// here and not overloaded, or its address cannot be taken this way.
template <class T>
uint32_t HookMaskOf() {
  uint32_t m = 0;
  if constexpr (std::is_base_of_v<Behaviour, T>) {
    using B = Behaviour;
    if constexpr (!std::is_same_v<decltype(&T::Awake), void (B::*)()>) m |= kHookAwake;
    if constexpr (!std::is_same_v<decltype(&T::OnEnable), void (B::*)()>) m |= kHookOnEnable;
    if constexpr (!std::is_same_v<decltype(&T::Start), void (B::*)()>) m |= kHookStart;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (B::*)()>) m |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (B::*)()>) m |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (B::*)()>) m |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnDisable), void (B::*)()>) m |= kHookOnDisable;
    if constexpr (!std::is_same_v<decltype(&T::OnDestroy), void (B::*)()>) m |= kHookOnDestroy;
    using TriggerFn = void (B::*)(Collider*);
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), TriggerFn>) m |= kHookTriggerEnter;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), TriggerFn>) m |= kHookTriggerStay;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerExit), TriggerFn>) m |= kHookTriggerExit;
  }
  return m;
}

template <class T>
void InitTypeTraits() {
  TypeInfo& t = TypeOf<T>();
  // Makes repeated calls cheap. The creators are checked too, because an Object that is no
  // component, asset or GameObject keeps the kind Other.
  if (t.kind != TypeKind::Other || t.factory || t.newRecord) return;
  // Components are Objects as well, so this test has to precede the Object one.
  if constexpr (std::is_base_of_v<Component, T>) {
    t.kind = TypeKind::Component;
    t.isBehaviour = std::is_base_of_v<Behaviour, T>;
    t.hooks = HookMaskOf<T>();
  } else if constexpr (std::is_base_of_v<Asset, T>) {
    t.kind = TypeKind::Asset;
  } else if constexpr (std::is_base_of_v<Object, T>) {
    t.kind = std::is_same_v<T, GameObject> ? TypeKind::GameObject : TypeKind::Other;
  } else {
    t.kind = TypeKind::Record;
  }
  if constexpr (std::is_base_of_v<Object, T>) {
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      t.factory = []() -> Object* {
        T* o = new T();
        // Copying and hook calls read type(), so the object is stamped before anyone gets it. The
        // caller takes ownership.
        static_cast<Object*>(o)->SetType(&TypeOf<T>());
        return o;
      };
    }
  } else {
    if constexpr (std::is_default_constructible_v<T>) {
      t.newRecord = []() -> void* { return new T(); };
      // The pointer must come from this same type's newRecord, since the cast back is unchecked.
      t.deleteRecord = [](void* p) { delete static_cast<T*>(p); };
    }
  }
}

}  // namespace engine
