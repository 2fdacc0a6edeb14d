/*
 * Turns UTF-8 text into other byte forms, and arbitrary bytes into valid UTF-8. The public
 * functions all walk their input with Next, which consumes at least one byte per call, so the
 * loops end, and which answers a broken sequence with U+FFFD instead of an error. They differ only
 * in how they write the code points.
 */
#include "engine/crypto/TextEncoding.h"

namespace engine::crypto {
namespace {
constexpr char32_t kReplacement = 0xFFFD;

/// Decodes one code point at `i` (advancing it); kReplacement for a broken sequence.
char32_t Next(std::span<const uint8_t> s, size_t& i) {
  // The caller must make sure that i is inside s.
  uint8_t b = s[i++];
  if (b < 0x80) return b;
  int extra;
  char32_t cp;
  // Smallest code point that needs this sequence length. Longer spellings are refused: C0 80 would
  // decode to 0, which is below 0x80.
  char32_t min;
  if ((b & 0xE0) == 0xC0)
    extra = 1, cp = b & 0x1F, min = 0x80;
  else if ((b & 0xF0) == 0xE0)
    extra = 2, cp = b & 0x0F, min = 0x800;
  else if ((b & 0xF8) == 0xF0)
    extra = 3, cp = b & 0x07, min = 0x10000;
  else
    return kReplacement;
  for (int k = 0; k < extra; ++k) {
    // The offending byte is not consumed, so it starts the next character: E2 41 gives U+FFFD and
    // then "A".
    if (i >= s.size() || (s[i] & 0xC0) != 0x80) return kReplacement;
    cp = (cp << 6) | (s[i++] & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
  return cp;
}

std::span<const uint8_t> AsBytes(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // U+00E9 becomes C3 A9: the top bits 3 go into the lead byte, the low six bits 0x29 into the
    // second.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}
}  // namespace

Bytes AsciiBytes(std::string_view utf8) {
  auto s = AsBytes(utf8);
  Bytes out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t cp = Next(s, i);
    // A two-byte character gives one "?", not two. U+FFFD from a broken sequence takes the same
    // branch.
    out.push_back(cp < 0x80 ? static_cast<uint8_t>(cp) : '?');
  }
  return out;
}

Bytes Utf16LeBytes(std::string_view utf8) {
  auto s = AsBytes(utf8);
  Bytes out;
  // Enough for any input, as no input byte yields more than two output bytes.
  out.reserve(s.size() * 2);
  auto unit = [&out](char32_t u) {
    out.push_back(static_cast<uint8_t>(u & 0xFF));
    out.push_back(static_cast<uint8_t>(u >> 8));
  };
  for (size_t i = 0; i < s.size();) {
    char32_t cp = Next(s, i);
    if (cp >= 0x10000) {
      // Splits the 20 bits left after the subtraction into a surrogate pair: U+1F600 leaves
      // 0xF600, giving D83D and DE00.
      cp -= 0x10000;
      unit(0xD800 + (cp >> 10));
      unit(0xDC00 + (cp & 0x3FF));
    } else {
      unit(cp);
    }
  }
  return out;
}

std::string Utf8Text(std::span<const uint8_t> bytes) {
  std::string out;
  // Only an estimate: a single broken byte grows to the three bytes of U+FFFD.
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) AppendUtf8(out, Next(bytes, i));
  return out;
}

}  // namespace engine::crypto
