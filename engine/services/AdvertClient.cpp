/*
 * Checks the form of an ad unit id by its length, prefix, digit runs and separator.
 */
#include "engine/services/AdvertClient.h"

#include <cctype>

namespace engine {

namespace {
bool AllDigits(const std::string& s, size_t from, size_t count) {
  if (from + count > s.size()) return false;
  for (size_t i = from; i < from + count; ++i)
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}
}  // namespace

bool IsAdUnitId(const std::string& text) {
  static const std::string kPrefix = "ca-app-pub-";
  // 11 + 16 + 1 + 10 = 38 characters; with the length fixed, the slash index 27 is in range.
  if (text.size() != kPrefix.size() + 16 + 1 + 10) return false;
  if (text.compare(0, kPrefix.size(), kPrefix) != 0) return false;
  const size_t slash = kPrefix.size() + 16;
  return AllDigits(text, kPrefix.size(), 16) && text[slash] == '/' && AllDigits(text, slash + 1, 10);
}

}  // namespace engine
