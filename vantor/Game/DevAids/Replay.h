#pragma once
// A replay: the level, seed, content and build a run was played with, the
// store it started from, every input event by frame, and a hash of the game
// state every second of game time. Played back headless with the same
// frame times it reproduces the run bit for bit, or names the first second
// and field where it departs.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/prefs/PrefStore.h"

namespace engine {
class World;
}

namespace Vantor::Game::DevAids {

/// The parts of the game state a replay checks, hashed one by one so that a
/// departure can be named.
struct StateHash {
  static constexpr int kFields = 7;
  static constexpr std::array<const char*, kFields> kNames = {
      "car pose", "car speed", "live units", "coins", "hits", "ammunition", "random generator"};
  int frame = 0;
  std::array<uint64_t, kFields> fields{};

  /// The state of the world now.
  static StateHash Of(engine::World& world, int frame);
};

struct Replay {
  static constexpr int kVersion = 1;

  std::string level;
  uint32_t seed = 1;
  std::string contentHash;  ///< ContentHash() of the content it was played with
  std::string build;        ///< the program's build id
  int screenWidth = 0, screenHeight = 0;
  /// The preference store as the run found it.
  std::vector<std::pair<std::string, engine::PrefStore::Value>> store;
  /// Frame times: from each listed frame on (the first is frame 1).
  std::vector<std::pair<int, float>> frameTimes;
  /// Input events with the frame whose start applied them.
  std::vector<std::pair<int, engine::InputSystem::Event>> events;
  std::vector<StateHash> hashes;
  int frames = 0;

  std::string ToText() const;
  /// Reads ToText's form; false with "line N: why" in `error` when the text
  /// is not a whole, well-formed replay.
  static bool Parse(const std::string& text, Replay& out, std::string& error);
  /// The frame time of frame `frame` (1-based).
  float FrameTime(int frame) const;
};

/// A stable hash of every file below `contentDir` (names and bytes).
std::string ContentHash(const std::string& contentDir);

/// Takes a replay down while a run plays: Start once the level is loaded,
/// then BeforeFrame and AfterFrame around every frame.
class ReplayRecorder {
 public:
  ReplayRecorder(std::string contentHash, std::string build)
      : contentHash_(std::move(contentHash)), build_(std::move(build)) {}
  /// The level, seed and store the run starts from; taps the world's input.
  /// Call it after PrepareRun and before the level loads.
  void Start(engine::World& world, const std::string& level, uint32_t seed);
  void BeforeFrame(float dt);
  void AfterFrame(engine::World& world);
  /// Stops tapping the input; the replay is complete.
  const Replay& Finish(engine::World& world);
  const Replay& replay() const { return replay_; }

 private:
  std::string contentHash_, build_;
  Replay replay_;
  double nextHashAt_ = 1;
};

/// Where a played-back run departed from its recording.
struct ReplayMismatch {
  int frame = 0;
  double time = 0;
  std::string field;
  uint64_t recorded = 0, replayed = 0;
  std::string Text() const;
};

/// Plays a replay back into a world: Start loads the level on a scratch
/// store filled from the replay; then, while Next() gives a frame time, step
/// the world by it and call AfterFrame.
class ReplayPlayer {
 public:
  explicit ReplayPlayer(const Replay& replay) : replay_(replay) {}
  /// Loads the level from `contentDir`; false when it cannot.
  bool Start(engine::World& world, const std::string& contentDir);
  /// The time of the next frame, none when every recorded frame was played.
  std::optional<float> Next() const;
  /// Compares the state with the recording where it holds a hash; false
  /// once the replay is over.
  bool AfterFrame(engine::World& world);
  int frame() const { return frame_; }
  /// The first departure, if any so far.
  const std::optional<ReplayMismatch>& mismatch() const { return mismatch_; }

 private:
  const Replay& replay_;
  int frame_ = 0;
  size_t nextEvent_ = 0, nextHash_ = 0;
  std::optional<ReplayMismatch> mismatch_;
};

/// Why this replay cannot be played faithfully here (other content or
/// another build), empty when it can.
std::string ReplayRefusal(const Replay& replay, const std::string& contentHash, const std::string& build);

}  // namespace Vantor::Game::DevAids
