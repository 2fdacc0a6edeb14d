#pragma once
// Text formatting in the "{0} {1}" style that the game's log texts use.
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

/// Shortest text that reads back to the same float ("0.5", "46", "1E-05").
std::string FloatToText(double value);

inline std::string ToText(const std::string& s) { return s; }
inline std::string ToText(std::string_view s) { return std::string(s); }
inline std::string ToText(const char* s) { return s ? std::string(s) : std::string(); }
inline std::string ToText(bool b) { return b ? "True" : "False"; }
inline std::string ToText(char c) { return std::string(1, c); }
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>) std::string
    ToText(T v) {
  return std::to_string(v);
}
template <class T>
requires std::is_floating_point_v<T> std::string ToText(T v) { return FloatToText(static_cast<double>(v)); }
template <class T>
requires std::is_enum_v<T> std::string ToText(T v) { return std::to_string(static_cast<long long>(v)); }

/// Replaces "{N}" with the N-th argument; "{{" and "}}" stand for braces.
std::string FormatArgs(std::string_view pattern, const std::vector<std::string>& args);

template <class... A>
std::string Format(std::string_view pattern, const A&... args) {
  return FormatArgs(pattern, std::vector<std::string>{ToText(args)...});
}

}  // namespace engine
