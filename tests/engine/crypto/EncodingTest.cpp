/*
 * Checks Base64 coding, PBKDF2-HMAC-SHA1 key derivation and text-to-byte conversions against fixed
 * vectors. Literals go in as bytes, and derived keys are compared as hex so that a mismatch prints
 * readably. Malformed input is covered too: Base64 decoding must refuse it, while the text
 * conversions put a replacement in its place.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/crypto/Base64.h"
#include "engine/crypto/Pbkdf2.h"
#include "engine/crypto/TextEncoding.h"

using namespace engine::crypto;

namespace {

// A plain literal becomes a view that ends at its first zero byte, so data with embedded zeros
// must come as a view with its length given.
Bytes B(std::string_view s) { return Bytes(s.begin(), s.end()); }

std::string ToHex(const Bytes& b) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (uint8_t x : b) {
    s += d[x >> 4];
    s += d[x & 15];
  }
  return s;
}

TEST(Base64, EncodesAndDecodesTheRfcVectors) {
  // The last pair reaches the top of the alphabet: ff fe 3f splits into the six-bit values 63, 63,
  // 56, 63, written //4/.
  const std::pair<const char*, const char*> vectors[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"},
                                                         {"\xff\xfe?>", "//4/Pg=="}};
  for (auto [plain, coded] : vectors) {
    EXPECT_EQ(Base64Encode(B(plain)), coded);
    Bytes out;
    ASSERT_TRUE(Base64Decode(coded, out)) << coded;
    EXPECT_EQ(out, B(plain));
  }
}

TEST(Base64, RefusesWhatIsNotCanonicalBase64) {
  // Zh== and Zm9= have nonzero leftover bits: h is 100001, where the lone byte f needs g, 100000.
  for (const char* bad :
       {"Zg=", "Zg", "Z===", "Zm9v!A==", "Zm=v", "=Zm9", "Zh==", "Zm9=", "Zm 9v", "Zm9v\n"}) {
    // Starts filled, so the emptiness check proves that a refusal clears it.
    Bytes out{1};
    EXPECT_FALSE(Base64Decode(bad, out)) << bad;
    EXPECT_TRUE(out.empty()) << bad;
  }
}

TEST(Pbkdf2HmacSha1, MatchesRfc6070) {
  // SHA-1 yields 20 bytes a block, so length 25 needs part of a second block and 16 cuts the first
  // short.
  struct Case {
    std::string_view password;
    std::string_view salt;
    int iterations;
    size_t length;
    const char* derived;
  } cases[] = {
      {"password", "salt", 1, 20, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
      {"password", "salt", 2, 20, "ea600e44311f192490414fa62d3027f05da0c066"},
      {"password", "salt", 4096, 20, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
      {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
       "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
      {std::string_view("pass\0word", 9), std::string_view("sa\0lt", 5), 4096, 16,
       "56fa6aa75548099dcc37d7f03425e0c3"},
      {"", "salt", 3, 20, "0cebfb1825d38ce91db4a69a0b9e776b2a2323eb"},
  };
  for (auto& c : cases)
    EXPECT_EQ(ToHex(Pbkdf2HmacSha1(B(c.password), B(c.salt), c.iterations, c.length)), c.derived);
  EXPECT_TRUE(Pbkdf2HmacSha1(B("p"), B("s"), 0, 20).empty());
}

TEST(TextEncoding, AsciiReplacesEveryOtherCharacterByOneQuestionMark) {
  EXPECT_EQ(AsciiBytes("a\xc3\xa9z\xe2\x82\xac!\xf0\x9f\x98\x80"), B("a?z?!?"));
  EXPECT_EQ(AsciiBytes("\xff"
                       "b"),
            B("?b"));
}

TEST(TextEncoding, Utf16LittleEndianWithoutMark) {
  EXPECT_EQ(Utf16LeBytes("Qe7"), (Bytes{'Q', 0, 'e', 0, '7', 0}));
  EXPECT_EQ(Utf16LeBytes("\xc3\xa9"), (Bytes{0xe9, 0}));
  // U+1F600 less 0x10000 is 0xF600: its top ten bits give D83D and its low ten DE00, each stored
  // low byte first.
  EXPECT_EQ(Utf16LeBytes("\xf0\x9f\x98\x80"), (Bytes{0x3d, 0xd8, 0x00, 0xde}));
  EXPECT_EQ(Utf16LeBytes("Qe7rT2mwLp9Kx3").size(), 28u);
}

TEST(TextEncoding, Utf8TextReplacesBrokenSequences) {
  EXPECT_EQ(Utf8Text(B("ok \xc3\xa9")), "ok \xc3\xa9");
  EXPECT_EQ(Utf8Text(B("a\xc3")), "a\xef\xbf\xbd");
  EXPECT_EQ(Utf8Text(B("\xc0\x80")), "\xef\xbf\xbd");  // overlong
}

}  // namespace
