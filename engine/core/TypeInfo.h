#pragma once
// The type registry: every component, data-asset and plain-record type
// registers once (see Register.h) with its name, base, factory, scene-data
// fields, the members behaviour trees may call and its named message
// handlers. Scene loading, template copying, SendMessage and the
// behaviour-tree catalogue all read this one table.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Variant.h"

namespace engine {

class Object;
class RefBase;
struct TypeInfo;

/// Lifecycle hooks a behaviour type overrides (detected at registration).
enum HookBit : uint32_t {
  kHookAwake = 1u << 0,
  kHookOnEnable = 1u << 1,
  kHookStart = 1u << 2,
  kHookFixedUpdate = 1u << 3,
  kHookUpdate = 1u << 4,
  kHookLateUpdate = 1u << 5,
  kHookOnDisable = 1u << 6,
  kHookOnDestroy = 1u << 7,
  kHookTriggerEnter = 1u << 8,
  kHookTriggerStay = 1u << 9,
  kHookTriggerExit = 1u << 10,
};

enum class FieldKind {
  Bool,
  Int,
  Float,
  String,
  Vec2,
  Vec3,
  Vec4,
  Color,
  Quat,
  Enum,
  List,
  Record,
  Ref,
  Event
};
const char* FieldKindName(FieldKind k);

struct EnumTable {
  std::string name;
  std::vector<std::pair<std::string, int>> items;
  /// The value for a name; false when the name is unknown.
  bool ValueOf(std::string_view item, int& out) const;
  /// The name of a value; empty when none has it.
  std::string_view NameOf(int value) const;
};

/// Visits every reference held inside a field value (lists and records
/// included, and the targets of wired event calls).
using RefVisitor = std::function<void(RefBase&)>;

struct MethodInfo;
struct PersistentCall;

/// How to handle a value of one C++ field type, without knowing the type.
struct FieldType {
  FieldKind kind = FieldKind::Int;
  const FieldType* elem = nullptr;       ///< List: element type
  const TypeInfo* record = nullptr;      ///< Record: its registered type
  const TypeInfo* refTarget = nullptr;   ///< Ref: what it may point at
  const EnumTable* enumTable = nullptr;  ///< Enum (filled by RegisterEnum)
  FieldKind eventArg = FieldKind::Bool;  ///< Event: payload kind
  bool eventHasArg = false;              ///< Event: false for a bare event

  void (*copy)(void* dst, const void* src) = nullptr;
  void (*visitRefs)(void* value, const RefVisitor& v) = nullptr;
  // Lists.
  size_t (*size)(const void* list) = nullptr;
  void (*resize)(void* list, size_t n) = nullptr;
  void* (*at)(void* list, size_t i) = nullptr;
  // Enums.
  int (*getEnum)(const void* value) = nullptr;
  void (*setEnum)(void* value, int v) = nullptr;
  // Events: wire a (target, operation) call from scene data.
  bool (*addPersistent)(void* event, Object* target, const MethodInfo* op) = nullptr;
  const std::vector<PersistentCall>& (*persistent)(const void* event) = nullptr;  ///< the wired calls
  // Refs.
  Object* (*getRef)(const void* value) = nullptr;
  void (*setRef)(void* value, Object* target) = nullptr;
};

struct FieldInfo {
  std::string name;
  const FieldType* type = nullptr;
  /// Address of the field inside an object (or record) of the owning type.
  /// The owner is passed as void*: for objects an engine::Object* converted
  /// to void*, for plain records the record itself.
  std::function<void*(void* owner)> address;
};

enum class MethodShape { Void, Bool, Routine, Property, VoidArg };

/// A member that behaviour trees and wired events may call by name.
struct MethodInfo {
  std::string name;
  MethodShape shape = MethodShape::Void;
  FieldKind argKind = FieldKind::Int;  ///< VoidArg: the parameter's kind
  const TypeInfo* owner = nullptr;
  std::function<void(Object*)> callVoid;
  std::function<bool(Object*)> callBool;  ///< Bool and Property
  std::function<BoolRoutine(Object*)> callRoutine;
  std::function<void(Object*, const Variant&)> callArg;
  /// Calls a Void or VoidArg member with an optional payload.
  void Invoke(Object* target, const Variant& arg = {}) const;
};

using MessageHandler = std::function<void(Object*, const Variant&)>;

enum class TypeKind { Other, GameObject, Component, Asset, Record };

struct TypeInfo {
  std::string name;  ///< registered name, without namespace; empty until registered
  const TypeInfo* base = nullptr;
  TypeKind kind = TypeKind::Other;
  bool registered = false;
  bool isBehaviour = false;
  uint32_t hooks = 0;
  std::function<Object*()> factory;  ///< components and assets
  std::function<void*()> newRecord;  ///< records: new default value
  std::function<void(void*)> deleteRecord;
  std::vector<FieldInfo> fields;                                 ///< own fields, in declaration order
  std::vector<MethodInfo> methods;                               ///< own callable members
  std::vector<std::pair<std::string, MessageHandler>> messages;  ///< own handlers
  std::vector<const TypeInfo*> derived;

  bool IsA(const TypeInfo& other) const;
  /// Fields of the bases first, then the type's own.
  std::vector<const FieldInfo*> AllFields() const;
  const FieldInfo* FindField(std::string_view n) const;
  /// The most derived member with that name (optionally of one shape).
  const MethodInfo* FindMethod(std::string_view n) const;
  const MethodInfo* FindMethod(std::string_view n, MethodShape shape) const;
  /// The most derived handler with that name, or nullptr.
  const MessageHandler* FindMessage(std::string_view n) const;
};

/// The one TypeInfo of a C++ type (filled in when the type registers).
template <class T>
TypeInfo& TypeOf() {
  static TypeInfo info;
  return info;
}

namespace TypeRegistry {
/// Registers a filled-in type under its name (a second type with the same
/// name is refused with an error).
void Add(TypeInfo& info);
const TypeInfo* Find(std::string_view name);
/// Every registered type, in name order.
std::vector<const TypeInfo*> All();
/// Links an unnamed intermediate type (a template base) under its base.
void Link(TypeInfo& type, const TypeInfo& base);
void AddEnum(const EnumTable& table);
const EnumTable* FindEnum(std::string_view name);
}  // namespace TypeRegistry

}  // namespace engine
