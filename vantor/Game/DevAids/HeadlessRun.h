#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace Vantor::Game::DevAids {

class ReplayRecorder;

struct RunOptions {
  std::string level = "desert";
  uint32_t seed = 1;
  float maxSeconds = 120;
  std::string contentDir;   ///< the content root (scenes/, templates/, assets/)
  float frameTime = 0.02f;  ///< one physics step per frame
  /// A player with no gun yet is given the turret first (bought in the store),
  /// so that a run on a fresh store still shoots.
  bool giveTurret = true;
  /// When set, the run is taken down as a replay.
  ReplayRecorder* record = nullptr;
  /// Limbs and gun hatches posed by their clips; nothing is drawn here and
  /// the game never reads them, so it is off unless a caller looks at them.
  bool poses = false;
  /// When set, the played world is handed out here instead of being torn
  /// down (a program that ends with the run leaves it to the system).
  std::unique_ptr<engine::World>* keepWorld = nullptr;
};

/// What a headless run did, as a level designer reads it.
struct RunSummary {
  std::string level;
  uint32_t seed = 0;
  std::string
      ending;  ///< wrecked, stuck, killed by a trigger, killed by a zombie, time limit, no car, no level
  double drivingTime = 0;
  double gameTime = 0;
  int frames = 0;
  int hits = 0;
  int bestCount = 0;
  int coinsCollected = 0;
  int coinBalance = 0;
  int shotsFired = 0;
  int giftsTaken = 0;
  double distance = 0;  ///< metres from the start to where the run ended, on the ground plane
  std::vector<std::string> achievementsUnlocked;

  std::string ToText() const;
  std::string ToJson() const;
  bool operator==(const RunSummary&) const = default;
};

/// `s` as a quoted JSON string.
std::string JsonString(const std::string& s);
/// `v` with two decimals ("55.78"), as the summaries and reports print numbers.
std::string TwoDecimals(double v);

/// Loads the level in a fresh world and plays it with the autopilot until the
/// car's run ends (and its game-over messages went out) or the time limit.
/// The preference store must be open; the run reads and writes it as a player
/// would. Same seed, same summary.
RunSummary HeadlessRun(const RunOptions& options);

}  // namespace Vantor::Game::DevAids
