/*
 * Checks a cipher with 256-bit blocks and keys, first block by block against fixed vectors, then
 * in CBC mode against libmcrypt as an independent oracle. Each side opens what the other sealed,
 * so an error that Encrypt and Decrypt share cannot cancel itself out. The remaining tests build
 * single blocks with a chosen padding byte to see which are refused, and seal one text twice to
 * see that the results differ. Hex strings are turned into bytes and back by small helpers.
 */
#include <gtest/gtest.h>
#include <mcrypt.h>

#include <random>
#include <string>

#include "engine/crypto/Pbkdf2.h"
#include "engine/crypto/Rijndael256.h"
#include "engine/crypto/Rijndael256Cbc.h"
#include "engine/crypto/TextEncoding.h"

using engine::crypto::Bytes;
using engine::crypto::Rijndael256;
using engine::crypto::Rijndael256Cbc;

namespace {

// Takes two digits at a time, so "2b7e" gives 0x2b, 0x7e. An odd last digit is dropped, and an
// empty string gives no bytes.
Bytes Hex(std::string_view h) {
  Bytes out;
  for (size_t i = 0; i + 1 < h.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoi(std::string(h.substr(i, 2)), nullptr, 16)));
  return out;
}

// Writes lower-case digits, high half first, because the results are compared as strings with
// lower-case constants.
std::string ToHex(const uint8_t* p, size_t n) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += d[p[i] >> 4];
    s += d[p[i] & 15];
  }
  return s;
}

// The span only borrows the bytes: b must hold at least 32 of them and outlive the span.
std::span<const uint8_t, 32> Span32(const Bytes& b) { return std::span<const uint8_t, 32>(b.data(), 32); }

// Known answers published by the cipher's authors for a 256-bit block and key.
struct Kat {
  const char* key;
  const char* plain;
  const char* cipher;
};
const Kat kKnownAnswers[] = {
    // Variable-key test, first entry.
    {"8000000000000000000000000000000000000000000000000000000000000000",
     "0000000000000000000000000000000000000000000000000000000000000000",
     "e62abce069837b65309be4eda2c0e149fe56c07b7082d3287f592c4a4927a277"},
    // The example vectors (key and text from the digits of e and pi).
    {"2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d9045190cfe",
     "3243f6a8885a308d313198a2e03707344a4093822299f31d0082efa98ec4e6c8",
     "a49406115dfb30a40418aafa4869b7c6a886ff31602a7dd19c889dc64f7e4e7a"},
};

TEST(Rijndael256, MatchesTheAuthorsKnownAnswers) {
  for (const Kat& k : kKnownAnswers) {
    Bytes key = Hex(k.key), plain = Hex(k.plain);
    Rijndael256 c(Span32(key));
    uint8_t out[32], back[32];
    c.EncryptBlock(plain.data(), out);
    EXPECT_EQ(ToHex(out, 32), k.cipher) << "key " << k.key;
    c.DecryptBlock(out, back);
    EXPECT_EQ(ToHex(back, 32), k.plain) << "key " << k.key;
  }
}

// libmcrypt's CBC over whole blocks (the caller pads).
struct Mcrypt {
  MCRYPT td;
  // libmcrypt takes non-const char pointers, hence the casts. A failed open stays in td as
  // MCRYPT_FAILED, which the test must check before calling Run.
  Mcrypt()
      : td(mcrypt_module_open(const_cast<char*>("rijndael-256"), nullptr, const_cast<char*>("cbc"),
                              nullptr)) {}
  ~Mcrypt() {
    if (td != MCRYPT_FAILED) mcrypt_module_close(td);
  }
  // libmcrypt works in place through non-const pointers, so the arguments are taken by value and
  // the caller's copies stay as they were. The data must be a whole number of 32-byte blocks.
  Bytes Run(bool encrypt, Bytes key, Bytes iv, Bytes data) {
    // Each run sets the key and IV anew, so no chaining state carries over from the run before.
    EXPECT_EQ(mcrypt_generic_init(td, key.data(), 32, iv.data()), 0);
    if (encrypt)
      mcrypt_generic(td, data.data(), static_cast<int>(data.size()));
    else
      mdecrypt_generic(td, data.data(), static_cast<int>(data.size()));
    // Ends this run but leaves the module open, so that Run can be called again on the same td.
    mcrypt_generic_deinit(td);
    return data;
  }
};

TEST(Rijndael256Cbc, AgreesWithLibmcryptBothWays) {
  Mcrypt oracle;
  ASSERT_TRUE(oracle.td != MCRYPT_FAILED);
  // In libmcrypt the 256 in "rijndael-256" is the block size in bits, not the key size.
  ASSERT_EQ(mcrypt_enc_get_block_size(oracle.td), 32);
  // A fixed seed gives the same keys, IVs and texts on every run, so a failing length can be
  // repeated.
  std::mt19937 rng(1234);
  auto random = [&rng](size_t n) {
    Bytes b(n);
    for (auto& x : b) x = static_cast<uint8_t>(rng());
    return b;
  };
  for (size_t len : {0u, 1u, 31u, 32u, 33u, 64u, 100u, 1000u}) {
    Bytes key = random(32), iv = random(32), text = random(len);
    Rijndael256Cbc ours(Span32(key), Span32(iv));

    // Ours enciphers; the oracle deciphers and finds our text and a valid padding byte.
    Bytes sealed;
    std::string err;
    ASSERT_TRUE(ours.Encrypt(text, sealed, err));
    // Padding adds 1 to 32 bytes and never none: 31 bytes seal to 32, while 32 bytes seal to 64
    // with a whole block of padding.
    ASSERT_EQ(sealed.size(), (len / 32 + 1) * 32);
    Bytes opened = oracle.Run(false, key, iv, sealed);
    size_t pad = opened.back();
    ASSERT_EQ(pad, sealed.size() - len) << "length " << len;
    EXPECT_EQ(Bytes(opened.begin(), opened.end() - static_cast<long>(pad)), text);

    // The oracle enciphers a text padded the ISO 10126 way; ours reads it.
    Bytes padded = text;
    // Random filler, then one byte holding the padding's full length. For 33 bytes of text that is
    // 30 filler bytes and a final 31, making 64.
    Bytes fill = random(31 - len % 32);
    padded.insert(padded.end(), fill.begin(), fill.end());
    padded.push_back(static_cast<uint8_t>(32 - len % 32));
    Bytes theirs = oracle.Run(true, key, iv, padded);
    Bytes read;
    ASSERT_TRUE(ours.Decrypt(theirs, read, err)) << err;
    EXPECT_EQ(read, text) << "length " << len;
  }
}

// The record form's key and vector: PBKDF2-HMAC-SHA1 of the password over
// its UTF-16LE bytes, 2 iterations, bytes 1-32 and 33-64. The oracle reads
// what we seal with them and we read what it seals.
TEST(Rijndael256Cbc, TheRecordKeyWorksBothWaysWithLibmcrypt) {
  const std::string password = "Qe7rT2mwLp9Kx3";
  Bytes derived = engine::crypto::Pbkdf2HmacSha1(Bytes(password.begin(), password.end()),
                                                 engine::crypto::Utf16LeBytes(password), 2, 64);
  ASSERT_EQ(derived.size(), 64u);
  // Records written before keep opening only while these bytes stay.
  EXPECT_EQ(ToHex(derived.data(), derived.size()),
            "9d848b2bf4897075b8dcc3719b681493bda63648d46a85698d2d4745ed973cc7"
            "cf1918fe0247925a1207bc7b1f31d5ac94fad8edfae8c5cf2c86e4cb04c0e2d9");
  Bytes key(derived.begin(), derived.begin() + 32), iv(derived.begin() + 32, derived.end());
  const std::string doc = "<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<root />";
  Bytes text(doc.begin(), doc.end());
  Rijndael256Cbc ours(Span32(key), Span32(iv));
  Mcrypt oracle;
  Bytes sealed, read;
  std::string err;
  ASSERT_TRUE(ours.Encrypt(text, sealed, err));
  Bytes opened = oracle.Run(false, key, iv, sealed);
  EXPECT_EQ(Bytes(opened.begin(), opened.begin() + static_cast<long>(text.size())), text);
  EXPECT_EQ(opened.back(), sealed.size() - text.size());

  Bytes padded = text;
  // The filler is a constant that differs from the length byte, so this passes only if Decrypt
  // does not require the padding bytes to be equal. The added 1 leaves room for the length byte
  // even when the text fills its last block.
  padded.resize((text.size() / 32 + 1) * 32, 0xA5);
  padded.back() = static_cast<uint8_t>(padded.size() - text.size());
  ASSERT_TRUE(ours.Decrypt(oracle.Run(true, key, iv, padded), read, err)) << err;
  EXPECT_EQ(read, text);
}

TEST(Rijndael256Cbc, RefusesBrokenLengthsAndPadding) {
  Bytes key(32, 7), iv(32, 9);
  Rijndael256Cbc c(Span32(key), Span32(iv));
  // The bare block cipher under the same key lets the test make blocks with padding that it picks
  // itself.
  Rijndael256 raw(Span32(key));
  // A block whose deciphered last byte is 0, and one where it is 33.
  auto sealedWithLastByte = [&](uint8_t last) {
    Bytes plain(32, 'a');
    plain.back() = last;
    // CBC deciphering XORs the first block with the IV, so applying the IV here makes the last
    // byte come out as the one asked for.
    for (size_t i = 0; i < 32; ++i) plain[i] ^= iv[i];
    Bytes out(32);
    raw.EncryptBlock(plain.data(), out.data());
    return out;
  };
  struct Case {
    const char* what;
    Bytes data;
    const char* error;
  } cases[] = {
      {"empty", {}, "the enciphered data is not a whole number of 32-byte blocks"},
      {"truncated", Bytes(31, 1), "the enciphered data is not a whole number of 32-byte blocks"},
      {"padding 0", sealedWithLastByte(0), "the padding is invalid"},
      {"padding 33", sealedWithLastByte(33), "the padding is invalid"},
  };
  for (auto& tc : cases) {
    // Starts non-empty so that the check below shows a refused Decrypt clears what the caller had
    // in it.
    Bytes out{1, 2, 3};
    std::string err;
    EXPECT_FALSE(c.Decrypt(tc.data, out, err)) << tc.what;
    EXPECT_EQ(err, tc.error) << tc.what;
    EXPECT_TRUE(out.empty()) << tc.what;
  }
  Bytes ok;
  std::string err;
  // 32 is the largest padding length accepted: the whole block is padding, so the call succeeds
  // with an empty text.
  EXPECT_TRUE(c.Decrypt(sealedWithLastByte(32), ok, err));
  EXPECT_TRUE(ok.empty());
}

TEST(Rijndael256Cbc, RandomPaddingMakesEachSealingDifferent) {
  Bytes key(32, 1), iv(32, 2);
  Rijndael256Cbc c(Span32(key), Span32(iv));
  std::string text = "same text", err;
  Bytes a, b, ra, rb;
  ASSERT_TRUE(c.Encrypt({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, a, err));
  ASSERT_TRUE(c.Encrypt({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, b, err));
  // Key, IV and text are the same for both, so only the padding can make the results differ. The
  // 9-byte text leaves 23 bytes of its block for it.
  EXPECT_NE(a, b);
  ASSERT_TRUE(c.Decrypt(a, ra, err));
  ASSERT_TRUE(c.Decrypt(b, rb, err));
  EXPECT_EQ(ra, rb);
}

}  // namespace
