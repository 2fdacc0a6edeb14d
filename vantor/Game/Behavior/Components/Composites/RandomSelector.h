#pragma once
#include <cstdint>
#include <functional>

#include "vantor/Game/Behavior/Components/BComponent.h"

namespace Vantor::Game::Behavior::Components::Composites {

/// Runs one child chosen at random and holds that choice for a random time
/// of game time (between 4 x timeMin and 4 x timeMax seconds).
class RandomSelector : public BComponent {
 public:
  static const std::string NAME;
  static const std::string ATTRIBUTE_TIME_MIN;
  static const std::string ATTRIBUTE_TIME_MAX;
  static constexpr float TIME_MIN = 0.2f;
  static constexpr float TIME_MAX = 1.0f;

  struct HoldTime {
    float min = TIME_MIN;
    float max = TIME_MAX;
  };

  /// An empty node with the default bounds (reseeds, see FirstSeed).
  RandomSelector(BComponent* parent, Behaviors* behaviors);
  /// Reads "timeMin" and "timeMax" (a value that is not a number keeps the
  /// default) and builds the children.
  static std::shared_ptr<RandomSelector> Build(const engine::XmlNode& xml, BComponent* parent,
                                               Behaviors* behaviors);

  const std::string& name() const override { return NAME; }
  ReturnResult BehaveResult(const ReturnResult& lastResult) override;
  BComponentPtr Copy(BComponent* newParent) override;
  std::unique_ptr<engine::XmlNode> ToXmlNode() const override;
  std::string ToString() const override;

  HoldTime holdTime() const { return {timeMin, timeMax}; }
  void SetHoldTime(HoldTime value);
  /// Draws a child index; the two end indices half as often as inner ones.
  int randomIndex() const;
  /// Draws the end of a new hold, in game time.
  float randomTime() const;

  /// clamp(|to - from| x u + from, from, to) with u from the shared generator;
  /// `to` when from > to.
  static float RandomRange(float from, float to);
  /// Reseeds the shared generator from the local clock. The clock can be
  /// replaced (a reproducible run fixes it; an empty function restores it).
  static void FirstSeed();
  static void SetSeedClock(std::function<int64_t()> localTicks);

  float timeMin = TIME_MIN;
  float timeMax = TIME_MAX;
  /// Game time at which the current hold ends.
  float currentTime = 0;
  int currentIndex = 0;

 private:
  float GameTime() const;
};

}  // namespace Vantor::Game::Behavior::Components::Composites
