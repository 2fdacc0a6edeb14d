/*
 * Checks that a box grows to hold the points given to it, and that a ray test reports both whether
 * it hit and how far away.
 */
#include <gtest/gtest.h>

#include "engine/core/Bounds.h"

using namespace engine;

TEST(Bounds, EncapsulateGrowsToHoldEveryPoint) {
  Bounds b{{1, 1, 1}, {0, 0, 0}};
  b.Encapsulate({-1, 2, 1});
  b.Encapsulate({3, 0, 0});
  EXPECT_EQ(b.min(), Vec3(-1, 0, 0));
  EXPECT_EQ(b.max(), Vec3(3, 2, 1));
  EXPECT_TRUE(b.Contains({0, 1, 0.5f}));
  EXPECT_FALSE(b.Contains({0, 1, 1.5f}));
}

TEST(Bounds, RayIntersection) {
  Bounds box = Bounds::FromMinMax({-1, -1, 4}, {1, 1, 6});
  struct Case {
    Ray ray;
    bool hit;
    float distance;
  } cases[] = {
      {Ray::Make({0, 0, 0}, {0, 0, 1}), true, 4},    // straight in
      {Ray::Make({0, 0, 0}, {0, 0, -1}), false, 0},  // pointing away
      {Ray::Make({0, 2, 0}, {0, 0, 1}), false, 0},   // parallel, outside the slab
      {Ray::Make({0, 0, 5}, {1, 0, 0}), true, 0},    // starts inside
      {Ray::Make({-3, 0, 5}, {1, 0, 0}), true, 2},
  };
  for (const Case& c : cases) {
    // The -1 makes a hit that never writes the distance fail below, since the expected distances
    // are 0 or more. After a miss the value is not checked.
    float d = -1;
    EXPECT_EQ(box.IntersectRay(c.ray, d), c.hit);
    if (c.hit) {
      EXPECT_NEAR(d, c.distance, 1e-5f);
    }
  }
}
