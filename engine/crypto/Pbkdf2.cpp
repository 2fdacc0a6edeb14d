#include "engine/crypto/Pbkdf2.h"

#include <nettle/pbkdf2.h>

#include <climits>

namespace engine::crypto {

Bytes Pbkdf2HmacSha1(std::span<const uint8_t> password, std::span<const uint8_t> salt, int iterations,
                     size_t length) {
  if (iterations < 1 || password.size() > INT_MAX || salt.size() > INT_MAX || length > INT_MAX) return {};
  Bytes out(length);
  if (length == 0) return out;
  // Nettle reads no byte of an empty key or salt; give it valid pointers anyway.
  static const uint8_t kEmpty = 0;
  pbkdf2_hmac_sha1(password.size(), password.empty() ? &kEmpty : password.data(),
                   static_cast<unsigned>(iterations), salt.size(), salt.empty() ? &kEmpty : salt.data(),
                   length, out.data());
  return out;
}

}  // namespace engine::crypto
