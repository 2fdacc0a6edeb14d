#include "engine/crypto/Pbkdf2.h"

#include <climits>

#include <openssl/evp.h>

namespace engine::crypto {

Bytes Pbkdf2HmacSha1(std::span<const uint8_t> password, std::span<const uint8_t> salt, int iterations,
                     size_t length) {
  if (iterations < 1 || password.size() > INT_MAX || salt.size() > INT_MAX || length > INT_MAX) return {};
  Bytes out(length);
  // OpenSSL takes a null password pointer badly; give it a valid one for empty input.
  static const char kEmpty = 0;
  const char* pass = password.empty() ? &kEmpty : reinterpret_cast<const char*>(password.data());
  if (PKCS5_PBKDF2_HMAC_SHA1(pass, static_cast<int>(password.size()), salt.data(),
                             static_cast<int>(salt.size()), iterations, static_cast<int>(length),
                             out.data()) != 1)
    return {};
  return out;
}

}  // namespace engine::crypto
