/*
 * Enciphers and deciphers single 32-byte blocks with 15 round keys that the constructor expands
 * from the key. Encryption substitutes bytes, shifts rows, mixes columns and adds a round key;
 * decryption applies the inverses in reverse order, taking the round keys from last to first. Both
 * directions work on a local copy of the state, so input and output may be the same buffer, and
 * neither changes the object.
 */
#include "engine/crypto/Rijndael256.h"

#include <cstring>

namespace engine::crypto {
namespace {

// Byte-lane arithmetic in GF(2^8) on eight bytes packed in a uint64_t.
constexpr uint64_t kLow = 0x0101010101010101ull;

// Doubles eight field elements at once. Clearing each lane's top bit before the shift keeps it
// from spilling into the next lane; the bit selects the reduction by 0x1b instead, so 0x80 becomes
// 0x1b.
uint64_t XTime8(uint64_t a) { return ((a & (kLow * 0x7f)) << 1) ^ (((a >> 7) & kLow) * 0x1b); }

uint64_t Mul8(uint64_t a, uint64_t b) {
  uint64_t r = 0;
  for (int i = 0; i < 8; ++i) {
    // Multiplying the isolated bit by 0xff turns it into a full-lane mask, so a is added or not
    // without a branch.
    r ^= a & (((b >> i) & kLow) * 0xff);
    a = XTime8(a);
  }
  return r;
}

// x^254 is the multiplicative inverse (and 0 maps to 0).
uint64_t Inverse8(uint64_t a) {
  // The number in each name is the power of a it holds. Multiplying adds exponents, so the last
  // step reaches 252 + 2 = 254.
  uint64_t a2 = Mul8(a, a);
  uint64_t a3 = Mul8(a2, a);
  uint64_t a6 = Mul8(a3, a3);
  uint64_t a12 = Mul8(a6, a6);
  uint64_t a15 = Mul8(a12, a3);
  uint64_t a30 = Mul8(a15, a15);
  uint64_t a60 = Mul8(a30, a30);
  uint64_t a120 = Mul8(a60, a60);
  uint64_t a240 = Mul8(a120, a120);
  uint64_t a252 = Mul8(a240, a12);
  return Mul8(a252, a2);
}

// Rotates each byte lane on its own. The masks drop the bits that crossed over from a neighbouring
// lane: for n = 3, hi keeps 0xf8 and lo keeps 0x07 of each byte.
uint64_t RotL8(uint64_t x, int n) {
  uint64_t hi = kLow * ((0xffu << n) & 0xffu);
  uint64_t lo = kLow * (0xffu >> (8 - n));
  return ((x << n) & hi) | ((x >> (8 - n)) & lo);
}

uint64_t SBox8(uint64_t x) {
  uint64_t b = Inverse8(x);
  return b ^ RotL8(b, 1) ^ RotL8(b, 2) ^ RotL8(b, 3) ^ RotL8(b, 4) ^ (kLow * 0x63);
}

// Undoes the affine map before inverting, the reverse of the order in SBox8. 0x63, the substitute
// of 0, thus comes back to 0.
uint64_t InvSBox8(uint64_t x) {
  uint64_t b = RotL8(x, 1) ^ RotL8(x, 3) ^ RotL8(x, 6) ^ (kLow * 0x05);
  return Inverse8(b);
}

// The lanes do not affect each other, so the result is the same on little-endian and big-endian
// machines. Copying through memcpy puts no alignment demand on s.
template <uint64_t (*F)(uint64_t)>
void Substitute(uint8_t* s) {
  for (int i = 0; i < 32; i += 8) {
    uint64_t v;
    std::memcpy(&v, s + i, 8);
    v = F(v);
    std::memcpy(s + i, &v, 8);
  }
}

// The state is column-major: byte (row r, column c) is s[4c + r]. Row r moves
// left by 0, 1, 3 and 4 columns for the 8-column block.
constexpr int kShift[4] = {0, 1, 3, 4};

// Gathers into a second buffer because shifting in place would overwrite bytes still to be read.
// Row 2 of column 6, for example, comes from column (6 + 3) % 8 = 1.
void ShiftRows(uint8_t* s) {
  uint8_t t[32];
  for (int c = 0; c < 8; ++c)
    for (int r = 0; r < 4; ++r) t[4 * c + r] = s[4 * ((c + kShift[r]) % 8) + r];
  std::memcpy(s, t, 32);
}

void InvShiftRows(uint8_t* s) {
  uint8_t t[32];
  for (int c = 0; c < 8; ++c)
    for (int r = 0; r < 4; ++r) t[4 * ((c + kShift[r]) % 8) + r] = s[4 * c + r];
  std::memcpy(s, t, 32);
}

uint8_t XTime(uint8_t a) { return static_cast<uint8_t>((a << 1) ^ (0x1b & (0u - (a >> 7)))); }

uint8_t Mul(uint8_t a, uint8_t b) {
  uint8_t r = 0;
  for (int i = 0; i < 8; ++i) {
    r ^= static_cast<uint8_t>(a & (0u - ((b >> i) & 1u)));
    a = XTime(a);
  }
  return r;
}

// Each output is 2, 3, 1, 1 times the column, rotated by row. For row 0, a0 ^ all leaves a1 ^ a2 ^
// a3, and the doubled a0 ^ a1 adds the rest. The old values are copied first since every output
// needs them.
void MixColumns(uint8_t* s) {
  for (int c = 0; c < 8; ++c) {
    uint8_t* col = s + 4 * c;
    uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
    uint8_t all = a0 ^ a1 ^ a2 ^ a3;
    col[0] = a0 ^ all ^ XTime(a0 ^ a1);
    col[1] = a1 ^ all ^ XTime(a1 ^ a2);
    col[2] = a2 ^ all ^ XTime(a2 ^ a3);
    col[3] = a3 ^ all ^ XTime(a3 ^ a0);
  }
}

void InvMixColumns(uint8_t* s) {
  for (int c = 0; c < 8; ++c) {
    uint8_t* col = s + 4 * c;
    uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
    col[0] = Mul(a0, 14) ^ Mul(a1, 11) ^ Mul(a2, 13) ^ Mul(a3, 9);
    col[1] = Mul(a0, 9) ^ Mul(a1, 14) ^ Mul(a2, 11) ^ Mul(a3, 13);
    col[2] = Mul(a0, 13) ^ Mul(a1, 9) ^ Mul(a2, 14) ^ Mul(a3, 11);
    col[3] = Mul(a0, 11) ^ Mul(a1, 13) ^ Mul(a2, 9) ^ Mul(a3, 14);
  }
}

void AddRoundKey(uint8_t* s, const uint8_t* k) {
  for (int i = 0; i < 32; ++i) s[i] ^= k[i];
}

}  // namespace

Rijndael256::Rijndael256(std::span<const uint8_t, kKeySize> key) {
  // Key expansion with Nk = 8: 120 words of 4 bytes, written straight into
  // the round keys (word i is column i % 8 of round key i / 8).
  constexpr int kWords = 8 * (kRounds + 1);
  uint8_t w[kWords][4];
  std::memcpy(w, key.data(), kKeySize);
  uint8_t rcon = 1;
  for (int i = 8; i < kWords; ++i) {
    // SBox8 works on eight lanes, so the four key bytes are followed by zeros; their substitutes
    // are never used.
    uint8_t t[8] = {w[i - 1][0], w[i - 1][1], w[i - 1][2], w[i - 1][3], 0, 0, 0, 0};
    // With an eight-word key, the word halfway through each group is substituted too, but without
    // the rotation and the round constant.
    if (i % 8 == 0 || i % 8 == 4) {
      if (i % 8 == 0) {
        uint8_t r0 = t[0];
        t[0] = t[1];
        t[1] = t[2];
        t[2] = t[3];
        t[3] = r0;
      }
      uint64_t v;
      std::memcpy(&v, t, 8);
      v = SBox8(v);
      std::memcpy(t, &v, 8);
      if (i % 8 == 0) {
        t[0] ^= rcon;
        // The constant doubles for each group: 1, 2, 4 and so on to 0x80, then 0x1b for the ninth.
        rcon = XTime(rcon);
      }
    }
    for (int j = 0; j < 4; ++j) w[i][j] = w[i - 8][j] ^ t[j];
  }
  for (int r = 0; r <= kRounds; ++r) std::memcpy(roundKeys_[r].data(), w[8 * r], kBlockSize);
  // w holds the key and all round keys. Plain stores to an array about to go out of scope could be
  // optimized away; writing through a volatile pointer keeps them.
  volatile uint8_t* wipe = &w[0][0];
  for (size_t i = 0; i < sizeof(w); ++i) wipe[i] = 0;
}

Rijndael256::~Rijndael256() {
  volatile uint8_t* p = roundKeys_[0].data();
  for (size_t i = 0; i < sizeof(roundKeys_); ++i) p[i] = 0;
}

void Rijndael256::EncryptBlock(const uint8_t* in, uint8_t* out) const {
  uint8_t s[32];
  std::memcpy(s, in, 32);
  AddRoundKey(s, roundKeys_[0].data());
  for (int r = 1; r < kRounds; ++r) {
    Substitute<SBox8>(s);
    ShiftRows(s);
    MixColumns(s);
    AddRoundKey(s, roundKeys_[r].data());
  }
  // The last round has no MixColumns, which is why DecryptBlock starts without InvMixColumns after
  // its first key addition.
  Substitute<SBox8>(s);
  ShiftRows(s);
  AddRoundKey(s, roundKeys_[kRounds].data());
  std::memcpy(out, s, 32);
}

void Rijndael256::DecryptBlock(const uint8_t* in, uint8_t* out) const {
  uint8_t s[32];
  std::memcpy(s, in, 32);
  AddRoundKey(s, roundKeys_[kRounds].data());
  for (int r = kRounds - 1; r >= 1; --r) {
    InvShiftRows(s);
    Substitute<InvSBox8>(s);
    // The key comes off before the columns are unmixed, because encryption added it after mixing.
    // Swapping the two would need transformed round keys.
    AddRoundKey(s, roundKeys_[r].data());
    InvMixColumns(s);
  }
  InvShiftRows(s);
  Substitute<InvSBox8>(s);
  AddRoundKey(s, roundKeys_[0].data());
  std::memcpy(out, s, 32);
}

}  // namespace engine::crypto
