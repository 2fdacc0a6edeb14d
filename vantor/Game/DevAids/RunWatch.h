#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "vantor/Game/DevAids/HeadlessRun.h"

namespace engine {
class World;
}

namespace Vantor::Game::DevAids {

/// Sets the game up as a fresh program would, so that a run is reproducible
/// from its seed: the shared generator, the random selectors' clock, the
/// program-long coin counter, and (when asked) the turret for a store that
/// owns no gun yet. The preference store must be open.
void PrepareRun(uint32_t seed, bool giveTurret);

/// Watches a run frame by frame and tells what it did. Headless runs, the
/// window and replays share it, so all three print the same summary.
class RunWatch {
 public:
  /// Reads what the summary compares against (coins, achievements) from the
  /// open store: make it before the level loads.
  RunWatch(std::string level, uint32_t seed);

  /// After every frame. True once the run is over: the car is gone, or its
  /// run ended and the game-over messages went out.
  bool AfterFrame(const engine::World& world);
  /// What the run did so far; a run still going ends by `openEnding`.
  RunSummary Summary(engine::World& world, const std::string& openEnding = "time limit") const;
  int frames() const { return frames_; }

 private:
  RunSummary base_;
  int coinsBefore_ = 0;
  std::vector<std::pair<std::string, bool>> achievedBefore_;
  int frames_ = 0;
  int shots_ = 0;
  uint64_t lastBullet_ = 0;
  double diedAt_ = -1;
  bool started_ = false;
  float startX_ = 0, startZ_ = 0;
  double distance_ = 0;
};

}  // namespace Vantor::Game::DevAids
