#pragma once
#include <cstdint>
#include <functional>

namespace Vantor::Game {

/// Random helpers on the engine's shared generator.
class Utils {
 public:
  /// False at program start; true once the shared generator was seeded.
  static bool firstRandomSeed;

  static float RandomRange(float from, float to) { return GetRandomRange(from, to); }
  /// from + |to - from| * u: uniform in [from, to] for from <= to, and in
  /// [from, 2*from - to] (above from) for from > to.
  static float GetRandomRange(float from, float to);
  /// GetRandomRange on the two values, rounded half to even: both ends are
  /// reachable, so an index of an n-element array is RandomRange(0, n - 1).
  static int RandomRange(int from, int to);
  /// Seeds the generator once per program run from the clock; later calls do
  /// nothing.
  static void FirstSeed();
  /// Seeds the generator with a fixed value and marks it seeded, so that a
  /// run is reproducible (FirstSeed then leaves it alone).
  static void SeedForRun(uint32_t seed);
  /// The clock FirstSeed reads: local date and time in 100 ns ticks since
  /// the year 1. Replaceable for tests.
  static std::function<int64_t()> localTicks;
};

}  // namespace Vantor::Game
