#pragma once
// The one shared random generator. Everything that draws uses it, so a run is
// reproducible from its 32-bit seed. The sequence is fixed by this code (not
// by a standard library distribution), so it is the same on every platform.
#include <cstdint>

namespace engine::Random {

void SetSeed(uint32_t seed);
uint32_t Seed();
/// The generator's whole state as one number: equal digests, equal futures
/// (a replay checks that it draws as the recording did).
uint64_t StateDigest();
/// Next raw 32-bit value.
uint32_t NextU32();
/// Uniform in [0, 1], both ends included.
float Value();
/// Uniform float in [min, max] (min > max swaps the roles of the ends).
float Range(float min, float max);
/// Uniform integer in [min, max) (max excluded; returns min when max <= min).
int Range(int min, int maxExclusive);
/// Point uniformly inside the unit circle.
void InsideUnitCircle(float& x, float& y);

}  // namespace engine::Random
