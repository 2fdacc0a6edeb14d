#pragma once
// Rijndael-256 in CBC mode with ISO 10126 padding: the last block is filled
// with random bytes and its last byte holds the padding length (1 to 32), so
// a text of whole blocks gets one extra block of padding.
#include <memory>
#include <span>
#include <string>

#include "engine/crypto/Bytes.h"
#include "engine/crypto/Rijndael256.h"

namespace engine::crypto {

class Rijndael256Cbc {
 public:
  Rijndael256Cbc(std::span<const uint8_t, Rijndael256::kKeySize> key,
                 std::span<const uint8_t, Rijndael256::kBlockSize> iv);
  ~Rijndael256Cbc();
  Rijndael256Cbc(Rijndael256Cbc&&) noexcept;
  Rijndael256Cbc& operator=(Rijndael256Cbc&&) noexcept;

  /// Pads and enciphers. False (with a reason) only when no random bytes could be had.
  bool Encrypt(std::span<const uint8_t> plain, Bytes& out, std::string& error) const;
  /// Deciphers and removes the padding. False (with a reason) for a length
  /// that is not a whole, non-zero number of blocks or a padding length
  /// outside 1..32; `out` is then left empty.
  bool Decrypt(std::span<const uint8_t> cipher, Bytes& out, std::string& error) const;

 private:
  std::unique_ptr<Rijndael256> block_;
  Rijndael256::Block iv_{};
};

}  // namespace engine::crypto
