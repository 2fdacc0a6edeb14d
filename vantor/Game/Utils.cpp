/*
 * Draws random numbers from the shared engine generator, seeding it from the clock before the
 * first draw unless SeedForRun has already done so.
 */
#include "vantor/Game/Utils.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "engine/core/Random.h"

namespace Vantor::Game {

bool Utils::firstRandomSeed = false;

namespace {
int64_t LocalTicksNow() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // Seconds east of UTC, including summer time; at UTC+2 the 7200 seconds add 72,000,000,000
  // ticks.
  int64_t offset = local.tm_gmtoff;
  int64_t ticksSinceUnix = duration_cast<nanoseconds>(now.time_since_epoch()).count() / 100;
  const int64_t kUnixEpochTicks = 621355968000000000LL;  // 1970-01-01 in ticks since year 1
  return kUnixEpochTicks + ticksSinceUnix + offset * 10000000LL;
}
}  // namespace

std::function<int64_t()> Utils::localTicks = LocalTicksNow;

float Utils::GetRandomRange(float from, float to) {
  FirstSeed();
  float u = engine::Random::Value();
  // The factors 2 and 0.5 cancel: from 2 to 6 with u = 0.25 gives 4 * 0.25 + 2 = 3.
  return std::fabs(to - from) * 2.f * u * 0.5f + from;
}

int Utils::RandomRange(int from, int to) {
  float v = GetRandomRange(static_cast<float>(from), static_cast<float>(to));
  // For 0 to 2, the value 1 covers a span of 1 but each end only 0.5, so the ends come up about
  // half as often.
  return static_cast<int>(std::nearbyint(v));  // the default rounding: halves to even
}

void Utils::FirstSeed() {
  if (firstRandomSeed) return;
  firstRandomSeed = true;
  float u = engine::Random::Value();
  // Keeps the low 32 bits of the tick count, the part that changes fastest.
  uint32_t ticks = static_cast<uint32_t>(static_cast<uint64_t>(localTicks ? localTicks() : 0));
  uint32_t seed = static_cast<uint32_t>(static_cast<int32_t>(u * 100.f)) + ticks;
  engine::Random::SetSeed(seed);
}

void Utils::SeedForRun(uint32_t seed) {
  engine::Random::SetSeed(seed);
  firstRandomSeed = true;
}

}  // namespace Vantor::Game
