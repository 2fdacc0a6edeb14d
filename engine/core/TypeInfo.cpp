/*
 * Looks up members by name in the type descriptions and keeps two program-wide tables, one of
 * types and one of enums. A search for a single member starts at the asked type and climbs the
 * base links, so a nearer type's entry hides a base's entry of the same name. Adding or linking a
 * type also enters it in its base's derived list, which the world walks to gather a type with its
 * subtypes. The tables hold pointers, not copies, so whatever is added must outlive the look-ups.
 */
#include "engine/core/TypeInfo.h"

#include <algorithm>
#include <map>

#include "engine/core/Log.h"

namespace engine {

const char* FieldKindName(FieldKind k) {
  switch (k) {
    case FieldKind::Bool:
      return "bool";
    case FieldKind::Int:
      return "int";
    case FieldKind::Float:
      return "float";
    case FieldKind::String:
      return "string";
    case FieldKind::Vec2:
      return "vector2";
    case FieldKind::Vec3:
      return "vector3";
    case FieldKind::Vec4:
      return "vector4";
    case FieldKind::Color:
      return "colour";
    case FieldKind::Quat:
      return "rotation";
    case FieldKind::Enum:
      return "enum";
    case FieldKind::List:
      return "list";
    case FieldKind::Record:
      return "record";
    case FieldKind::Ref:
      return "reference";
    case FieldKind::Event:
      return "event";
  }
  // Every enumerator returns above; this serves only an integer cast to the enum.
  return "?";
}

// Writes out only on a match, so a caller's default survives an unknown name.
bool EnumTable::ValueOf(std::string_view item, int& out) const {
  for (auto& [n, v] : items)
    if (n == item) {
      out = v;
      return true;
    }
  return false;
}
std::string_view EnumTable::NameOf(int value) const {
  // When two names share a value, the first listed wins. The view points into the table's own
  // string, so it lasts only while items is unchanged.
  for (auto& [n, v] : items)
    if (v == value) return n;
  return {};
}

// The callable that belongs to the shape must be set, as an empty std::function throws when
// called. The bool result is dropped.
void MethodInfo::Invoke(Object* target, const Variant& arg) const {
  if (!target) return;
  switch (shape) {
    case MethodShape::Void:
      callVoid(target);
      break;
    case MethodShape::VoidArg:
      callArg(target, arg);
      break;
    case MethodShape::Bool:
    case MethodShape::Property:
      callBool(target);
      break;
    // callRoutine hands back a BoolRoutine, and this call has no way to pass it on, so nothing
    // runs.
    case MethodShape::Routine:
      break;
  }
}

bool TypeInfo::IsA(const TypeInfo& other) const {
  // Types are compared by address, which works because TypeOf keeps one TypeInfo per C++ type. A
  // type counts as itself.
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
  std::vector<const FieldInfo*> out;
  // For C deriving from B deriving from A the chain is C, B, A; walking it backwards puts A's
  // fields first. The pointers aim into the fields vectors, so adding a field later can invalidate
  // them.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (auto& f : (*it)->fields) out.push_back(&f);
  return out;
}

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (auto& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (auto& m : t->methods)
      if (m.name == n) return &m;
  return nullptr;
}

// A nearer member of another shape does not stop the search: with a Bool "Open" here and a Void
// "Open" in the base, asking for Void finds the base's.
const MethodInfo* TypeInfo::FindMethod(std::string_view n, MethodShape shape) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (auto& m : t->methods)
      if (m.name == n && m.shape == shape) return &m;
  return nullptr;
}

const MessageHandler* TypeInfo::FindMessage(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (auto& [name, h] : t->messages)
      if (name == n) return &h;
  return nullptr;
}

namespace TypeRegistry {
namespace {
// Built on first call, so types may register during static initialisation in whatever order.
// std::less<> allows look-up by string_view without making a string.
std::map<std::string, TypeInfo*, std::less<>>& Types() {
  static std::map<std::string, TypeInfo*, std::less<>> m;
  return m;
}
std::map<std::string, const EnumTable*, std::less<>>& Enums() {
  static std::map<std::string, const EnumTable*, std::less<>> m;
  return m;
}
}  // namespace

void Add(TypeInfo& info) {
  auto [it, inserted] = Types().emplace(info.name, &info);
  // Adding the same TypeInfo twice passes this test, and the search of the derived list below
  // keeps it from being entered twice.
  if (!inserted && it->second != &info) {
    Log::Error(Format("type registry: two types are named [{0}]; the second is ignored", info.name));
    return;
  }
  info.registered = true;
  if (info.base) {
    auto& d = const_cast<TypeInfo*>(info.base)->derived;
    if (std::find(d.begin(), d.end(), &info) == d.end()) d.push_back(&info);
  }
}
const TypeInfo* Find(std::string_view name) {
  auto it = Types().find(name);
  return it == Types().end() ? nullptr : it->second;
}
std::vector<const TypeInfo*> All() {
  std::vector<const TypeInfo*> out;
  for (auto& [n, t] : Types()) out.push_back(t);
  return out;
}
// The first link wins. The type gets no entry in the name table, yet walks along base and derived
// links pass through it.
void Link(TypeInfo& type, const TypeInfo& base) {
  if (type.base) return;
  type.base = &base;
  auto& d = const_cast<TypeInfo&>(base).derived;
  if (std::find(d.begin(), d.end(), &type) == d.end()) d.push_back(&type);
}
// Unlike Add, a later table of the same name replaces the earlier one.
void AddEnum(const EnumTable& table) { Enums()[table.name] = &table; }
const EnumTable* FindEnum(std::string_view name) {
  auto it = Enums().find(name);
  return it == Enums().end() ? nullptr : it->second;
}
}  // namespace TypeRegistry

}  // namespace engine
