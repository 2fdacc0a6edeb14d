#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
#include <span>
#include <string>
#include <string_view>

#include "engine/crypto/Bytes.h"

namespace engine::crypto {

std::string Base64Encode(std::span<const uint8_t> data);
/// Strict decoding: length a multiple of 4, only alphabet characters, "="
/// only as the final one or two, unused bits zero. False for anything else.
bool Base64Decode(std::string_view text, Bytes& out);

}  // namespace engine::crypto
