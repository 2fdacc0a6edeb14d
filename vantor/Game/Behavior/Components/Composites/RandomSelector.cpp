/*
 * Picks one child at random and keeps running it until a randomly drawn game time has passed.
 * BehaveResult compares the tree's clock with currentTime and, when the hold is over, draws a new
 * index and a new end time. The draws come from the shared engine generator, which each newly
 * constructed node reseeds, copies included. Build and Copy create the node first, so that the
 * children can be given it as their parent.
 */
#include "vantor/Game/Behavior/Components/Composites/RandomSelector.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "vantor/Game/Behavior/Behaviors.h"

namespace Vantor::Game::Behavior::Components::Composites {

const std::string RandomSelector::NAME = "randomSelector";
const std::string RandomSelector::ATTRIBUTE_TIME_MIN = "timeMin";
const std::string RandomSelector::ATTRIBUTE_TIME_MAX = "timeMax";

namespace {
std::function<int64_t()>& SeedClock() {
  static std::function<int64_t()> clock;
  return clock;
}

// The local date-time in 100 ns ticks counted from the year 1.
int64_t LocalTicks() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // Nanoseconds divided by 100 give 100 ns ticks. The zone offset is in seconds, so it is scaled
  // by 10,000,000: one hour east of UTC adds 36,000,000,000 ticks.
  const int64_t unixTicks = duration_cast<nanoseconds>(now.time_since_epoch()).count() / 100;
  constexpr int64_t kTicksAtUnixEpoch = 621355968000000000LL;
  return kTicksAtUnixEpoch + unixTicks + static_cast<int64_t>(local.tm_gmtoff) * 10000000LL;
}

// Clamp with the bounds as given, even when min > max (max wins then).
float ClampOrdered(float v, float min, float max) {
  if (v < min) return min;
  if (v > max) return max;
  return v;
}
}  // namespace

RandomSelector::RandomSelector(BComponent* parent, Behaviors* behaviors) {
  SetParent(parent);
  SetBehaviorManager(behaviors);
  FirstSeed();
}

std::shared_ptr<RandomSelector> RandomSelector::Build(const engine::XmlNode& xml, BComponent* parent,
                                                      Behaviors* behaviors) {
  auto node = std::make_shared<RandomSelector>(parent, behaviors);
  for (const auto& a : xml.attributes()) {
    float v = 0;
    if (a.name == ATTRIBUTE_TIME_MIN && engine::XmlParseFloat(a.value, v)) node->timeMin = v;
    if (a.name == ATTRIBUTE_TIME_MAX && engine::XmlParseFloat(a.value, v)) node->timeMax = v;
  }
  node->SetChildren(GetComponents(node.get(), behaviors, xml));
  return node;
}

void RandomSelector::SetHoldTime(HoldTime value) {
  timeMin = value.min;
  timeMax = value.max;
}

float RandomSelector::RandomRange(float from, float to) {
  const float u = engine::Random::Value();
  // From 0.2 to 1.0 with u = 0.5 this gives 0.8 x 0.5 + 0.2 = 0.6.
  return ClampOrdered(std::fabs(to - from) * 2.0f * u * 0.5f + from, from, to);
}

int RandomSelector::randomIndex() const {
  const BComponentArray* children = childrenComponents();
  const int n = children ? static_cast<int>(children->size()) : 0;
  if (n == 0) return 0;
  // Round half to even, as the platform's rounding does.
  return static_cast<int>(std::nearbyint(RandomRange(0.0f, static_cast<float>(n - 1))));
}

// With the default bounds at game time 10, the hold ends between 10.8 and 14.
float RandomSelector::randomTime() const { return RandomRange(timeMin, timeMax) * 4.0f + GameTime(); }

float RandomSelector::GameTime() const { return behaviorManager() ? behaviorManager()->gameTime() : 0.0f; }

void RandomSelector::FirstSeed() {
  const int64_t ticks = SeedClock() ? SeedClock()() : LocalTicks();
  // Drawn before the reseed, so the new seed also depends on the generator's earlier state, and
  // nodes made at the same clock reading can get different seeds.
  const int part = static_cast<int>(engine::Random::Value() * 100.0f);
  const auto low = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(ticks) & 0xFFFFFFFFu));
  engine::Random::SetSeed(static_cast<uint32_t>(part + low));
}

void RandomSelector::SetSeedClock(std::function<int64_t()> localTicks) {
  SeedClock() = std::move(localTicks);
}

ReturnResult RandomSelector::BehaveResult(const ReturnResult& lastResult) {
  // Both values start at 0, so until game time passes 0 the first child is used without a draw.
  // Without a tree, GameTime() stays 0.
  if (GameTime() > currentTime) {
    currentIndex = randomIndex();
    currentTime = randomTime();
  }
  const BComponentArray* children = childrenComponents();
  if (!children || children->empty()) return ReturnResult(nullptr, lastResult.result);
  // Children may be removed during a hold; an index past the end falls back to the first child.
  const size_t i =
      static_cast<size_t>(currentIndex) < children->size() ? static_cast<size_t>(currentIndex) : 0;
  // On entry lastResult has no value; once the child has finished, its value is handed on here.
  return ReturnResult((*children)[i], lastResult.result);
}

BComponentPtr RandomSelector::Copy(BComponent* newParent) {
  // The hold and the chosen index are not copied, so the copy makes its own choice.
  auto copy = std::make_shared<RandomSelector>(newParent, behaviorManager());
  copy->timeMin = timeMin;
  copy->timeMax = timeMax;
  copy->SetChildren(CopyChildren(copy.get()));
  return copy;
}

std::unique_ptr<engine::XmlNode> RandomSelector::ToXmlNode() const {
  auto e = BComponent::ToXmlNode();
  e->SetAttribute(ATTRIBUTE_TIME_MIN, timeMin);
  e->SetAttribute(ATTRIBUTE_TIME_MAX, timeMax);
  return e;
}

std::string RandomSelector::ToString() const {
  return engine::Format("[RandomSelector: {0}\n]", ChildrenText());
}

}  // namespace Vantor::Game::Behavior::Components::Composites
