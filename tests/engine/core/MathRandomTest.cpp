#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Text.h"

using namespace engine;

namespace {
void ExpectVec(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}
}  // namespace

TEST(Math, HandednessAndEulerOrder) {
  // A positive turn about Y takes +Z towards +X.
  ExpectVec(Math::Euler(0, 90, 0) * Math::Forward, Vec3(1, 0, 0));
  // Euler applies Z, then X, then Y.
  Quat q = Math::Euler(30, 40, 50);
  Quat manual =
      Math::AngleAxis(40, Math::Up) * Math::AngleAxis(30, Math::Right) * Math::AngleAxis(50, Math::Forward);
  ExpectVec(q * Vec3(0.3f, 0.5f, 0.7f), manual * Vec3(0.3f, 0.5f, 0.7f));
  ExpectVec(Math::EulerAngles(q), Vec3(30, 40, 50));
  ExpectVec(Math::LookRotation(Vec3(1, 0, 0)) * Math::Forward, Vec3(1, 0, 0));
  ExpectVec(Math::LookRotation(Vec3(0, 0, -1)) * Math::Up, Vec3(0, 1, 0));
}

TEST(Math, AnglesLerpsAndMoves) {
  EXPECT_NEAR(Math::Angle(Vec3(1, 0, 0), Vec3(0, 0, 1)), 90.f, 1e-4f);
  EXPECT_NEAR(Math::SignedAngle(Math::Forward, Vec3(1, 0, 0), Math::Up), 90.f, 1e-4f);
  EXPECT_NEAR(Math::SignedAngle(Math::Forward, Vec3(-1, 0, 0), Math::Up), -90.f, 1e-4f);
  EXPECT_FLOAT_EQ(Math::Lerp(0, 10, 2), 10);
  EXPECT_FLOAT_EQ(Math::Lerp(0, 10, -1), 0);
  EXPECT_FLOAT_EQ(Math::LerpAngle(350, 10, 0.5f), 360);
  EXPECT_FLOAT_EQ(Math::MoveTowards(0, 10, 3), 3);
  EXPECT_FLOAT_EQ(Math::MoveTowards(9, 10, 3), 10);
  ExpectVec(Math::ProjectOnPlane(Vec3(1, 2, 3), Math::Up), Vec3(1, 0, 3));
}

// The turn about y alone is the same number, bit for bit, as the y of all
// three angles: across the wrap at 0/360, at and beside the x = +-90 degree
// switch of formula, and for rotations that are not quite unit length.
TEST(Math, EulerAngleYIsTheYOfEulerAngles) {
  std::vector<Quat> rotations;
  for (float x : {-90.f, -89.9995f, -89.9f, -45.f, -0.001f, 0.f, 30.f, 89.9f, 89.9995f, 90.f, 90.0005f, 135.f, 180.f})
    for (float y : {-720.f, -180.f, -90.f, -1e-5f, 0.f, 1e-5f, 45.f, 179.99f, 180.f, 270.f, 359.999f, 360.f, 1000.f})
      for (float z : {0.f, 10.f, -170.f, 90.f}) rotations.push_back(Math::Euler(x, y, z));
  Random::SetSeed(7);
  for (int i = 0; i < 500; ++i) {
    Quat q(Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f));
    rotations.push_back(q);  // as it comes: not unit length
    rotations.push_back(glm::normalize(q));
  }
  for (const Quat& q : rotations) {
    const float all = Math::EulerAngles(q).y, alone = Math::EulerAngleY(q);
    EXPECT_EQ(std::bit_cast<uint32_t>(all), std::bit_cast<uint32_t>(alone))
        << q.w << " " << q.x << " " << q.y << " " << q.z;
  }
}

TEST(Random, SameSeedSameSequenceAndRanges) {
  Random::SetSeed(42);
  std::vector<uint32_t> a;
  for (int i = 0; i < 5; ++i) a.push_back(Random::NextU32());
  Random::SetSeed(42);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::NextU32(), a[static_cast<size_t>(i)]);
  for (int i = 0; i < 1000; ++i) {
    float v = Random::Value();
    ASSERT_GE(v, 0.f);
    ASSERT_LE(v, 1.f);
    int n = Random::Range(3, 6);
    ASSERT_GE(n, 3);
    ASSERT_LT(n, 6);
  }
}

TEST(Text, FormatsLikeTheGameTexts) {
  EXPECT_EQ(Format("layer name [{0}] does not exist", "enemy"), "layer name [enemy] does not exist");
  EXPECT_EQ(Format("{1}-{0}-{{x}}", 1, 2), "2-1-{x}");
  EXPECT_EQ(Format("{0} {1} {2}", 0.5f, 46.0f, true), "0.5 46 True");
  EXPECT_EQ(Format("{5}", 1), "{5}");
}
