#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Math.h"

using namespace engine;

// Properties a rippling surface relies on: the range, the lattice zeros,
// smoothness, repetition and that it is not flat.

TEST(PerlinNoise, StaysWithinZeroAndOneAndUsesMostOfIt) {
  float lo = 1, hi = 0;
  for (int i = -400; i <= 400; ++i)
    for (int j = -400; j <= 400; ++j) {
      float n = PerlinNoise(i * 0.0371f, j * 0.0413f);
      ASSERT_GE(n, 0.f);
      ASSERT_LE(n, 1.f);
      lo = std::min(lo, n);
      hi = std::max(hi, n);
    }
  EXPECT_LT(lo, 0.2f);
  EXPECT_GT(hi, 0.8f);
}

TEST(PerlinNoise, IsOneHalfOnTheIntegerLattice) {
  for (int x = -300; x <= 300; x += 7)
    for (int y = -300; y <= 300; y += 11)
      EXPECT_FLOAT_EQ(PerlinNoise(float(x), float(y)), 0.5f) << x << "," << y;
}

TEST(PerlinNoise, IsSmoothAcrossCellBorders) {
  // The gradients have length at most sqrt(2) and the fade curve keeps the
  // slope continuous, so a small step moves the value by little, also where
  // the step crosses a lattice line (and at negative coordinates).
  const float h = 1e-3f;
  for (float x = -3.f; x <= 3.f; x += 0.0625f)
    for (float y = -3.f; y <= 3.f; y += 0.0625f) {
      float n = PerlinNoise(x, y);
      EXPECT_LT(std::fabs(PerlinNoise(x + h, y) - n), 2e-3f) << x << "," << y;
      EXPECT_LT(std::fabs(PerlinNoise(x, y + h) - n), 2e-3f) << x << "," << y;
    }
}

TEST(PerlinNoise, IsDeterministicAndRepeatsEvery256Units) {
  for (float x = 0.1f; x < 20; x += 1.37f)
    for (float y = 0.3f; y < 20; y += 1.91f) {
      float n = PerlinNoise(x, y);
      EXPECT_EQ(PerlinNoise(x, y), n);
      EXPECT_NEAR(PerlinNoise(x + 256, y), n, 1e-4f);
      EXPECT_NEAR(PerlinNoise(x, y - 256), n, 1e-4f);
    }
}

TEST(PerlinNoise, VariesBetweenLatticePoints) {
  int different = 0;
  for (int i = 0; i < 100; ++i)
    if (std::fabs(PerlinNoise(i + 0.5f, 0.25f) - PerlinNoise(i + 0.5f, 7.75f)) > 0.05f) ++different;
  EXPECT_GT(different, 50);
}
