#pragma once
// Byte forms of UTF-8 text, as the enciphered record needs them.
#include <span>
#include <string>
#include <string_view>

#include "engine/crypto/Bytes.h"

namespace engine::crypto {

/// One byte per character: ASCII stays, any other character (or a broken
/// UTF-8 sequence) becomes "?".
Bytes AsciiBytes(std::string_view utf8);
/// UTF-16 little-endian without a byte-order mark (two bytes per character
/// of the basic plane, four beyond it); broken sequences become U+FFFD.
Bytes Utf16LeBytes(std::string_view utf8);
/// The bytes read as UTF-8; broken sequences become U+FFFD.
std::string Utf8Text(std::span<const uint8_t> bytes);

}  // namespace engine::crypto
