/*
 * Enciphers byte strings of any length by chaining 32-byte blocks: each plain block is XORed with
 * the cipher block before it, the first one with the stored vector. Both directions start from a
 * copy of that vector, so calls do not depend on each other. A moved-from object has lost its
 * block cipher and must not be used for either direction until it is assigned again.
 */
#include "engine/crypto/Rijndael256Cbc.h"

#include <cstring>

#include "engine/crypto/RandomBytes.h"

namespace engine::crypto {

namespace {
constexpr size_t kBlock = Rijndael256::kBlockSize;
}

Rijndael256Cbc::Rijndael256Cbc(std::span<const uint8_t, Rijndael256::kKeySize> key,
                               std::span<const uint8_t, Rijndael256::kBlockSize> iv)
    : block_(std::make_unique<Rijndael256>(key)) {
  std::memcpy(iv_.data(), iv.data(), kBlock);
}

Rijndael256Cbc::~Rijndael256Cbc() = default;
Rijndael256Cbc::Rijndael256Cbc(Rijndael256Cbc&&) noexcept = default;
Rijndael256Cbc& Rijndael256Cbc::operator=(Rijndael256Cbc&&) noexcept = default;

bool Rijndael256Cbc::Encrypt(std::span<const uint8_t> plain, Bytes& out, std::string& error) const {
  // Ranges from 1 to 32 and is never 0: 30 bytes get 2 of padding, 32 bytes get 32.
  const size_t pad = kBlock - plain.size() % kBlock;
  Bytes padded(plain.begin(), plain.end());
  padded.resize(plain.size() + pad);
  // With a single byte of padding there is only the length byte, so no random bytes are requested.
  // On failure out has not been touched yet.
  if (pad > 1 && !RandomBytes(std::span<uint8_t>(padded.data() + plain.size(), pad - 1))) {
    error = "no random bytes available for the padding";
    return false;
  }
  padded.back() = static_cast<uint8_t>(pad);

  out.assign(padded.size(), 0);
  Rijndael256::Block chain = iv_;
  for (size_t off = 0; off < padded.size(); off += kBlock) {
    uint8_t x[kBlock];
    for (size_t i = 0; i < kBlock; ++i) x[i] = padded[off + i] ^ chain[i];
    block_->EncryptBlock(x, out.data() + off);
    std::memcpy(chain.data(), out.data() + off, kBlock);
  }
  return true;
}

bool Rijndael256Cbc::Decrypt(std::span<const uint8_t> cipher, Bytes& out, std::string& error) const {
  // Every failure leaves out empty. Since it is cleared before the input is read, cipher must not
  // be a view of out.
  out.clear();
  if (cipher.empty() || cipher.size() % kBlock != 0) {
    error = "the enciphered data is not a whole number of 32-byte blocks";
    return false;
  }
  Bytes plain(cipher.size());
  Rijndael256::Block chain = iv_;
  for (size_t off = 0; off < cipher.size(); off += kBlock) {
    block_->DecryptBlock(cipher.data() + off, plain.data() + off);
    for (size_t i = 0; i < kBlock; ++i) plain[off + i] ^= chain[i];
    std::memcpy(chain.data(), cipher.data() + off, kBlock);
  }
  // The filler bytes are random, so the length byte is all that can be checked.
  const size_t pad = plain.back();
  if (pad < 1 || pad > kBlock) {
    error = "the padding is invalid";
    return false;
  }
  plain.resize(plain.size() - pad);
  out = std::move(plain);
  return true;
}

}  // namespace engine::crypto
