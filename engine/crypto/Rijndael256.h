#pragma once
// Rijndael with a 32-byte block and a 32-byte key (14 rounds). This is not
// AES-256, whose block is 16 bytes; the encrypted preference record needs the
// wide block, which no packaged library offers in production form.
//
// Every step is computed without secret-indexed table lookups: the S-box is
// the GF(2^8) inverse plus the affine map, done on eight bytes at a time, so
// timing does not depend on key or data.
#include <array>
#include <cstdint>
#include <span>

namespace engine::crypto {

class Rijndael256 {
 public:
  static constexpr size_t kBlockSize = 32;
  static constexpr size_t kKeySize = 32;
  using Block = std::array<uint8_t, kBlockSize>;

  explicit Rijndael256(std::span<const uint8_t, kKeySize> key);
  ~Rijndael256();

  void EncryptBlock(const uint8_t* in, uint8_t* out) const;
  void DecryptBlock(const uint8_t* in, uint8_t* out) const;

 private:
  static constexpr int kRounds = 14;
  // One 32-byte round key per round, laid out like the state (column-major).
  std::array<Block, kRounds + 1> roundKeys_;
};

}  // namespace engine::crypto
