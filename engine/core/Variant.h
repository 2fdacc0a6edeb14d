/*
 * Converts C++ values to and from the single payload type. ToVariant picks the alternative to
 * store, and VariantTo reads it back as the type the receiver wants, giving zero, false, empty or
 * null when the payload does not fit. Both pick their branch at compile time, so a type without
 * one fails the build.
 */
#pragma once
// The payload of a named message or a wired event call.
#include <string>
#include <type_traits>
#include <variant>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

using Variant = std::variant<std::monostate, bool, int, float, std::string, Object*, Vec3>;

template <class T>
T VariantTo(const Variant& v) {
  using D = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<D, Variant>) {
    return v;
  } else if constexpr (std::is_same_v<D, int>) {
    if (auto p = std::get_if<int>(&v)) return *p;
    // Drops the fraction: 2.9 becomes 2 and -2.9 becomes -2.
    if (auto p = std::get_if<float>(&v)) return static_cast<int>(*p);
    if (auto p = std::get_if<bool>(&v)) return *p ? 1 : 0;
    return 0;
  } else if constexpr (std::is_same_v<D, float>) {
    if (auto p = std::get_if<float>(&v)) return *p;
    if (auto p = std::get_if<int>(&v)) return static_cast<float>(*p);
    return 0.f;
  } else if constexpr (std::is_same_v<D, bool>) {
    // Only bool and int payloads are read: int 2 gives true, while float 1.5 falls through to
    // false.
    if (auto p = std::get_if<bool>(&v)) return *p;
    if (auto p = std::get_if<int>(&v)) return *p != 0;
    return false;
  } else if constexpr (std::is_same_v<D, std::string>) {
    if (auto p = std::get_if<std::string>(&v)) return *p;
    return {};
  } else if constexpr (std::is_same_v<D, Vec3>) {
    if (auto p = std::get_if<Vec3>(&v)) return *p;
    return Vec3(0);
  } else if constexpr (std::is_enum_v<D>) {
    // Enumerations travel as their int value.
    return static_cast<D>(VariantTo<int>(v));
  } else if constexpr (std::is_pointer_v<D>) {
    using P = std::remove_cv_t<std::remove_pointer_t<D>>;
    // The cast checks the object's real class, so a payload of another class arrives as null, just
    // like a missing one.
    if (auto p = std::get_if<Object*>(&v)) return dynamic_cast<P*>(*p);
    return nullptr;
  } else {
    // The condition depends on D so that it fails only when this branch is really instantiated.
    static_assert(sizeof(D) == 0, "unsupported payload type");
  }
}

// Text is copied into the payload, but an object is stored as a bare pointer and must still be
// alive when read. The const char* test comes before the pointer one because a char pointer would
// match both and cannot become an Object*. A null char pointer must not be passed.
template <class T>
Variant ToVariant(const T& value) {
  using D = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<D, Variant>)
    return value;
  else if constexpr (std::is_same_v<D, bool> || std::is_same_v<D, int> || std::is_same_v<D, float> ||
                     std::is_same_v<D, std::string> || std::is_same_v<D, Vec3>)
    return Variant(value);
  else if constexpr (std::is_convertible_v<D, const char*>)
    return Variant(std::string(value));
  else if constexpr (std::is_enum_v<D>)
    return Variant(static_cast<int>(value));
  else if constexpr (std::is_pointer_v<D>)
    return Variant(static_cast<Object*>(const_cast<std::remove_cv_t<std::remove_pointer_t<D>>*>(value)));
  else
    static_assert(sizeof(D) == 0, "unsupported payload type");
}

}  // namespace engine
