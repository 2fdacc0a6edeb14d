/*
 * All draws share one function-local state and advance it, so results depend on the seed and on
 * how many draws came before.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace engine::Random {
namespace {
// xoshiro128** seeded through splitmix32: small, fast and well distributed.
struct State {
  uint32_t seed = 0;
  uint32_t s[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x12345678u};
};
State& G() {
  static State st;
  return st;
}
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
uint32_t SplitMix(uint32_t& x) {
  uint32_t z = (x += 0x9E3779B9u);
  z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
  z = (z ^ (z >> 13)) * 0xC2B2AE35u;
  return z ^ (z >> 16);
}
}  // namespace

void SetSeed(uint32_t seed) {
  State& st = G();
  st.seed = seed;
  uint32_t x = seed;
  for (auto& w : st.s) w = SplitMix(x);
}
uint32_t Seed() { return G().seed; }

uint64_t StateDigest() {
  const uint32_t* s = G().s;
  return ((uint64_t{s[0]} << 32) | s[1]) ^ (((uint64_t{s[2]} << 32) | s[3]) * 0x9E3779B97F4A7C15ull);
}

uint32_t NextU32() {
  uint32_t* s = G().s;
  uint32_t result = Rotl(s[1] * 5, 7) * 9;
  uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

// Keeps the top 24 bits, 0 to 16777215, which a float holds exactly, so the largest draw gives 1.
float Value() { return static_cast<float>(NextU32() >> 8) * (1.0f / 16777215.0f); }

float Range(float min, float max) { return min + (max - min) * Value(); }

int Range(int min, int maxExclusive) {
  // Returns before drawing, so an empty range leaves the sequence untouched.
  if (maxExclusive <= min) return min;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  // Scales the draw by span and keeps the upper half: with span 10, a draw of 0x80000000 gives min
  // + 5.
  return static_cast<int>(min + static_cast<int64_t>((static_cast<uint64_t>(NextU32()) * span) >> 32));
}

void InsideUnitCircle(float& x, float& y) {
  // The square root evens out the area: a draw of 0.25 gives radius 0.5, whose disc is a quarter
  // of the whole.
  float r = std::sqrt(Value());
  float a = Value() * 6.28318530718f;
  x = r * std::cos(a);
  y = r * std::sin(a);
}

}  // namespace engine::Random
