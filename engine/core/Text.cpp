/*
 * Renders floats in a fixed spelling and fills numbered placeholders in a pattern, copying through
 * whatever isn't a well-formed placeholder.
 */
#include "engine/core/Text.h"

#include <charconv>
#include <cmath>

namespace engine {

std::string FloatToText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  // Shortest round trip of the float value: game values are floats.
  auto res = std::to_chars(buf, buf + sizeof buf, static_cast<float>(value));
  std::string s(buf, res.ptr);
  auto e = s.find('e');
  if (e != std::string::npos) {
    // "1e-05" -> "1E-05", the form players see in the original log texts.
    s[e] = 'E';
    // Splits "1e+20" into "1", '+' and "20"; the sign is always written and the exponent padded to
    // two digits.
    std::string mant = s.substr(0, e), ex = s.substr(e + 1);
    char sign = '+';
    if (!ex.empty() && (ex[0] == '-' || ex[0] == '+')) {
      sign = ex[0];
      ex = ex.substr(1);
    }
    while (ex.size() < 2) ex = "0" + ex;
    s = mant + "E" + sign + ex;
  }
  return s;
}

std::string FormatArgs(std::string_view p, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(p.size() + 16);
  for (size_t i = 0; i < p.size(); ++i) {
    char c = p[i];
    // Doubled braces are taken before placeholders, so "{{0}}" yields "{0}" and not the first
    // argument.
    if (c == '{' && i + 1 < p.size() && p[i + 1] == '{') {
      out += '{';
      ++i;
      continue;
    }
    if (c == '}' && i + 1 < p.size() && p[i + 1] == '}') {
      out += '}';
      ++i;
      continue;
    }
    if (c == '{') {
      size_t close = p.find('}', i);
      if (close != std::string_view::npos) {
        std::string_view inner = p.substr(i + 1, close - i - 1);
        unsigned idx = 0;
        auto r = std::from_chars(inner.data(), inner.data() + inner.size(), idx);
        // The digits must fill the braces and name an existing argument. "{}", "{0:x}" and, with
        // two arguments, "{2}" fail here, so the brace is copied and scanning goes on from the
        // next character.
        if (r.ec == std::errc() && r.ptr == inner.data() + inner.size() && idx < args.size()) {
          out += args[idx];
          i = close;
          continue;
        }
      }
    }
    out += c;
  }
  return out;
}

}  // namespace engine
