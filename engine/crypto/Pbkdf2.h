#pragma once
#include <span>

#include "engine/crypto/Bytes.h"

namespace engine::crypto {

/// PBKDF2 with HMAC-SHA1 (RFC 2898): `length` bytes of the derived stream.
/// Empty only when the derivation itself fails.
Bytes Pbkdf2HmacSha1(std::span<const uint8_t> password, std::span<const uint8_t> salt, int iterations,
                     size_t length);

}  // namespace engine::crypto
