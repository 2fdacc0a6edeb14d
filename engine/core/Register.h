/*
 * Builds the run-time description of a C++ type from compile-time facts about it. Register fills
 * the single TypeInfo of T, and its chained calls append fields, methods and messages as callables
 * that cast a void or Object pointer back to T. A field's C++ type selects one shared FieldType
 * with the operations its kind supports; lists refer to their element's descriptor, records and
 * references to a TypeInfo. Those links are addresses, so a type may be named before its own
 * registration has filled it in.
 */
#pragma once
// Declarative registration, next to the class it describes:
//
//   namespace {
//   const auto kReg = engine::Register<Car, UnitBase>("Car")
//       .Field("speed", &Car::speed)
//       .Method("TurnOffMe", &Car::TurnOffMe)
//       .Message("OnKillSomething", &Car::OnKillSomething);
//   }
//
// Fields are the scene-data fields (loaded from files, copied by
// Instantiate); methods are what behaviour trees and wired events may call;
// messages are what SendMessage reaches.
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/TypeTraits.h"

namespace engine {

// The table lives in a function-local static, so a field descriptor can store its address before
// RegisterEnum has filled in the names, whatever order the static initialisers run in.
template <class T>
struct EnumRegistration {
  static EnumTable& Table() {
    static EnumTable t;
    return t;
  }
};

/// Names the values of an enum for scene data ("turret", "minigun", ...).
template <class E>
const EnumTable& RegisterEnum(std::string name, std::vector<std::pair<std::string, int>> items) {
  EnumTable& t = EnumRegistration<E>::Table();
  t.name = std::move(name);
  t.items = std::move(items);
  TypeRegistry::AddEnum(t);
  return t;
}

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using Elem = T;
};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsEvent : std::false_type {};
template <class... A>
struct IsEvent<Event<A...>> : std::true_type {
  static constexpr size_t arity = sizeof...(A);
};

template <class T>
const FieldType& FieldTypeOf();

namespace detail {
// An Event<Variant> ("any object" payload) takes operations of any kind.
template <class P>
constexpr FieldKind KindOfPayload() {
  using D = std::remove_cvref_t<P>;
  if constexpr (std::is_same_v<D, bool>)
    return FieldKind::Bool;
  else if constexpr (std::is_same_v<D, int>)
    return FieldKind::Int;
  else if constexpr (std::is_same_v<D, float>)
    return FieldKind::Float;
  else if constexpr (std::is_same_v<D, std::string>)
    return FieldKind::String;
  else if constexpr (std::is_same_v<D, Vec3>)
    return FieldKind::Vec3;
  else if constexpr (std::is_enum_v<D>)
    return FieldKind::Int;  // carried as int
  else
    return FieldKind::Ref;
}
// Only events with no payload or one are specialised. For the empty event, kind is a mere filler,
// so eventHasArg has to be checked before eventArg means anything.
template <class E>
struct EventArg;
template <>
struct EventArg<Event<>> {
  static constexpr bool has = false;
  static constexpr FieldKind kind = FieldKind::Bool;
};
template <class A>
struct EventArg<Event<A>> {
  static constexpr bool has = true;
  static constexpr FieldKind kind = KindOfPayload<A>();
};

template <class T>
FieldType MakeFieldType() {
  FieldType ft;
  // Copies by plain assignment: a Ref field copied this way names the same target as its source,
  // not a copy of it.
  ft.copy = [](void* d, const void* s) { *static_cast<T*>(d) = *static_cast<const T*>(s); };
  ft.visitRefs = [](void*, const RefVisitor&) {};
  if constexpr (std::is_same_v<T, bool>)
    ft.kind = FieldKind::Bool;
  else if constexpr (std::is_same_v<T, int>)
    ft.kind = FieldKind::Int;
  else if constexpr (std::is_same_v<T, float>)
    ft.kind = FieldKind::Float;
  else if constexpr (std::is_same_v<T, std::string>)
    ft.kind = FieldKind::String;
  else if constexpr (std::is_same_v<T, Vec2>)
    ft.kind = FieldKind::Vec2;
  else if constexpr (std::is_same_v<T, Vec3>)
    ft.kind = FieldKind::Vec3;
  else if constexpr (std::is_same_v<T, Vec4>)
    ft.kind = FieldKind::Vec4;
  else if constexpr (std::is_same_v<T, Color>)
    ft.kind = FieldKind::Color;
  else if constexpr (std::is_same_v<T, Quat>)
    ft.kind = FieldKind::Quat;
  else if constexpr (std::is_enum_v<T>) {
    ft.kind = FieldKind::Enum;
    ft.enumTable = &EnumRegistration<T>::Table();
    ft.getEnum = [](const void* p) { return static_cast<int>(*static_cast<const T*>(p)); };
    ft.setEnum = [](void* p, int v) { *static_cast<T*>(p) = static_cast<T>(v); };
  } else if constexpr (IsVector<T>::value) {
    using E = typename IsVector<T>::Elem;
    ft.kind = FieldKind::List;
    ft.elem = &FieldTypeOf<E>();
    ft.size = [](const void* p) { return static_cast<const T*>(p)->size(); };
    ft.resize = [](void* p, size_t n) { static_cast<T*>(p)->resize(n); };
    ft.at = [](void* p, size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
    ft.visitRefs = [](void* p, const RefVisitor& v) {
      const FieldType& et = FieldTypeOf<E>();
      for (auto& e : *static_cast<T*>(p)) et.visitRefs(&e, v);
    };
  } else if constexpr (IsRef<T>::value) {
    using X = typename IsRef<T>::Target;
    ft.kind = FieldKind::Ref;
    InitTypeTraits<X>();
    ft.refTarget = &TypeOf<X>();
    // The void pointer came from a T, so it is cast to T first and only then to its base RefBase,
    // letting the compiler apply the base conversion.
    ft.visitRefs = [](void* p, const RefVisitor& v) { v(*static_cast<RefBase*>(static_cast<T*>(p))); };
    ft.getRef = [](const void* p) { return static_cast<const T*>(p)->object(); };
    ft.setRef = [](void* p, Object* o) { static_cast<RefBase*>(static_cast<T*>(p))->SetObject(o); };
  } else if constexpr (IsEvent<T>::value) {
    ft.kind = FieldKind::Event;
    ft.eventHasArg = EventArg<T>::has;
    ft.eventArg = EventArg<T>::kind;
    ft.copy = [](void* d, const void* s) { *static_cast<T*>(d) = *static_cast<const T*>(s); };
    ft.visitRefs = [](void* p, const RefVisitor& v) {
      for (auto& c : static_cast<T*>(p)->Persistent()) v(c.target);
    };
    ft.addPersistent = [](void* e, Object* target, const MethodInfo* op) {
      return static_cast<T*>(e)->AddPersistent(target, op);
    };
    ft.persistent = [](const void* e) -> const std::vector<PersistentCall>& {
      return static_cast<const T*>(e)->Persistent();
    };
  } else if constexpr (std::is_class_v<T>) {
    // A plain record: its own registered fields.
    ft.kind = FieldKind::Record;
    InitTypeTraits<T>();
    ft.record = &TypeOf<T>();
    ft.visitRefs = [](void* p, const RefVisitor& v) {
      // The field list is asked for at each visit, not when the descriptor is built, so fields
      // registered later are included. Each nested address is worked out from the record's own
      // start.
      for (const FieldInfo* f : TypeOf<T>().AllFields()) f->type->visitRefs(f->address(p), v);
    };
  } else {
    static_assert(sizeof(T) == 0, "this type cannot be a scene-data field");
  }
  return ft;
}
}  // namespace detail

template <class T>
const FieldType& FieldTypeOf() {
  // One descriptor per type, built on first use and kept for the rest of the run, which is why
  // FieldInfo and elem can hold bare pointers to it.
  static const FieldType ft = detail::MakeFieldType<T>();
  return ft;
}

/// Register<T, Base, More...>: `More` names the bases of an unregistered
/// Base (a class template such as a singleton base), so that the chain up to
/// the engine's types stays whole.
template <class T, class Base = void, class... More>
class Register {
 public:
  // Works in place on T's shared TypeInfo. The type goes to the registry with its name, base and
  // own hooks set; whatever is chained after the constructor is appended to the same TypeInfo
  // later.
  explicit Register(std::string name) : info_(&TypeOf<T>()) {
    InitTypeTraits<T>();
    info_->name = std::move(name);
    if constexpr (!std::is_void_v<Base>) {
      static_assert(std::is_base_of_v<Base, T>, "Base must be a base class of T");
      InitTypeTraits<Base>();
      info_->base = &TypeOf<Base>();
      LinkChain<Base, More...>();
    }
    if constexpr (std::is_base_of_v<Behaviour, T>) PublishOwnHooks();
    TypeRegistry::Add(*info_);
  }

  // C is the class that declares the member, which can be a base of T: naming an inherited field
  // through T still yields a pointer to a member of that base. Self's result then converts to it.
  template <class F, class C>
  requires std::is_base_of_v<C, T> Register& Field(std::string name, F C::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.type = &FieldTypeOf<F>();
    f.address = [member](void* owner) -> void* { return &(Self(owner)->*member); };
    info_->fields.push_back(std::move(f));
    return *this;
  }

  // Each overload stores its callable in the slot that fits its shape. The caller passes an Object
  // pointer that must really be a T, since the downcast is not checked.
  Register& Method(std::string name, void (T::*m)()) {
    MethodInfo mi = Base_(std::move(name), MethodShape::Void);
    mi.callVoid = [m](Object* o) { (static_cast<T*>(o)->*m)(); };
    return Add(std::move(mi));
  }
  Register& Method(std::string name, bool (T::*m)()) {
    MethodInfo mi = Base_(std::move(name), MethodShape::Bool);
    mi.callBool = [m](Object* o) { return (static_cast<T*>(o)->*m)(); };
    return Add(std::move(mi));
  }
  Register& Method(std::string name, bool (T::*m)() const) {
    MethodInfo mi = Base_(std::move(name), MethodShape::Bool);
    mi.callBool = [m](Object* o) { return (static_cast<T*>(o)->*m)(); };
    return Add(std::move(mi));
  }
  Register& Method(std::string name, BoolRoutine (T::*m)()) {
    MethodInfo mi = Base_(std::move(name), MethodShape::Routine);
    mi.callRoutine = [m](Object* o) { return (static_cast<T*>(o)->*m)(); };
    return Add(std::move(mi));
  }
  /// An operation with one payload, for wired events.
  template <class A>
  Register& Method(std::string name, void (T::*m)(A)) {
    // The payload type loses const and reference before conversion, so a method taking const
    // std::string& has kind String and asks VariantTo for a std::string.
    MethodInfo mi = Base_(std::move(name), MethodShape::VoidArg);
    mi.argKind = detail::KindOfPayload<A>();
    mi.callArg = [m](Object* o, const Variant& v) {
      (static_cast<T*>(o)->*m)(VariantTo<std::remove_cvref_t<A>>(v));
    };
    return Add(std::move(mi));
  }
  /// A readable bool property (its getter).
  Register& Property(std::string name, bool (T::*getter)() const) {
    MethodInfo mi = Base_(std::move(name), MethodShape::Property);
    mi.callBool = [getter](Object* o) { return (static_cast<T*>(o)->*getter)(); };
    return Add(std::move(mi));
  }
  Register& Property(std::string name, bool (T::*getter)()) {
    MethodInfo mi = Base_(std::move(name), MethodShape::Property);
    mi.callBool = [getter](Object* o) { return (static_cast<T*>(o)->*getter)(); };
    return Add(std::move(mi));
  }

  Register& Message(std::string name, void (T::*m)()) {
    info_->messages.emplace_back(std::move(name),
                                 [m](Object* o, const Variant&) { (static_cast<T*>(o)->*m)(); });
    return *this;
  }
  template <class A>
  Register& Message(std::string name, void (T::*m)(A)) {
    info_->messages.emplace_back(std::move(name), [m](Object* o, const Variant& v) {
      (static_cast<T*>(o)->*m)(VariantTo<std::remove_cvref_t<A>>(v));
    });
    return *this;
  }

  const TypeInfo& info() const { return *info_; }

 private:
  template <class B, class... Rest>
  static void LinkChain() {
    // Ends the recursion at the last class. Register<Car, X, Y, Z> sets Car's base to X in the
    // constructor, then links X to Y here and Y to Z on the next round; with no extra names
    // nothing is linked.
    if constexpr (sizeof...(Rest) > 0) {
      LinkNext<B, Rest...>();
    }
  }
  template <class B, class Next, class... Rest>
  static void LinkNext() {
    static_assert(std::is_base_of_v<Next, B>, "each class in the chain derives from the next");
    InitTypeTraits<Next>();
    TypeRegistry::Link(TypeOf<B>(), TypeOf<Next>());
    LinkChain<Next, Rest...>();
  }
  // For Object types the void pointer must have been made from an Object pointer, since the cast
  // retraces that route; a T whose Object part is not at its start would otherwise be
  // misaddressed. Records are passed by their own address.
  static T* Self(void* owner) {
    if constexpr (std::is_base_of_v<Object, T>)
      return static_cast<T*>(static_cast<Object*>(owner));
    else
      return static_cast<T*>(owner);
  }
  // The lifecycle hooks a type declares itself are public members like any
  // other: published by name without a line in each registration.
  void PublishOwnHooks() {
    auto hook = [this](const char* name, void (*call)(T*)) {
      MethodInfo mi = Base_(name, MethodShape::Void);
      mi.callVoid = [call](Object* o) { call(static_cast<T*>(o)); };
      Add(std::move(mi));
    };
// The type test holds only if T itself declares the hook as a non-const void method without
// parameters. An inherited one has its base class in the member pointer's type, so it isn't
// published again for T. An overloaded hook name would make the decltype ill-formed.
#define ENGINE_PUBLISH_HOOK(H) \
  if constexpr (std::is_same_v<decltype(&T::H), void (T::*)()>) hook(#H, [](T* t) { t->H(); });
    ENGINE_PUBLISH_HOOK(Awake)
    ENGINE_PUBLISH_HOOK(OnEnable)
    ENGINE_PUBLISH_HOOK(Start)
    ENGINE_PUBLISH_HOOK(FixedUpdate)
    ENGINE_PUBLISH_HOOK(Update)
    ENGINE_PUBLISH_HOOK(LateUpdate)
    ENGINE_PUBLISH_HOOK(OnDisable)
    ENGINE_PUBLISH_HOOK(OnDestroy)
#undef ENGINE_PUBLISH_HOOK
  }
  MethodInfo Base_(std::string name, MethodShape shape) {
    MethodInfo mi;
    mi.name = std::move(name);
    mi.shape = shape;
    mi.owner = info_;
    return mi;
  }
  // Appends without looking for an equal name, so naming a declared hook such as Update again in
  // the chain gives a second entry after the published one.
  Register& Add(MethodInfo mi) {
    info_->methods.push_back(std::move(mi));
    return *this;
  }
  TypeInfo* info_;
};

}  // namespace engine
