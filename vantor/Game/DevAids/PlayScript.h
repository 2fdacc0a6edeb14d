#pragma once
// A small text script of player inputs that drives the whole game loop
// (menu, shop, level, game over) through the game's own input, so that the
// loop can be played, tested and shown without a display. One command a line,
// '#' starts a comment:
//   wait SECONDS          let time pass (real time, so it also passes paused)
//   click PATH            click the button at the object path ("Menu/Start")
//                         with the mouse, once a player could click it
//   key NAME              press and release a key ("Escape", "Return", "Tab")
//   scene NAME            wait until that scene is loaded
//   autopilot [SECONDS]   drive the level's car until its run is over
//   shot FILE             a screenshot (windowed play only)
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/input/KeyCode.h"

namespace Vantor::Game::DevAids {

struct PlayStep {
  enum class Kind { Wait, Click, Key, Scene, Autopilot, Shot };
  Kind kind = Kind::Wait;
  std::string arg;
  float seconds = 0;
  engine::KeyCode key = engine::KeyCode::None;
  int line = 0;
};

struct PlayScript {
  std::vector<PlayStep> steps;
  /// Reads a script; false with "FILE:LINE: what is wrong" in `error`.
  static bool Parse(const std::string& text, const std::string& file, PlayScript& out, std::string& error);
  /// Reads and parses a script file.
  static bool Load(const std::string& file, PlayScript& out, std::string& error);
};

/// Plays a script in a world, one step after another, before the input
/// system takes the frame's input (so what it presses counts in that frame).
class PlayScriptRunner : public engine::WorldSystem {
 public:
  static constexpr float kClickWait = 10;   ///< seconds a click waits for its button
  static constexpr float kSceneWait = 30;   ///< seconds a scene step waits
  static constexpr float kRunLimit = 300;   ///< default limit of an autopilot step
  static constexpr float kAfterRun = 1.5f;  ///< the game-over messages come 1 s after the run

  explicit PlayScriptRunner(engine::World& w);
  ~PlayScriptRunner() override;
  int Order() const override { return -2000; }
  void BeginFrame() override;

  void Play(PlayScript script, std::string file);
  bool done() const { return next_ >= script_.steps.size() || failed(); }
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  /// Scene names in the order they were loaded.
  const std::vector<std::string>& scenesVisited() const { return scenes_; }
  /// A screenshot asked for since the last call (empty: none).
  std::string TakeShotRequest();

 private:
  bool Run(PlayStep& step);
  bool Click(PlayStep& step);
  bool Autopilot(PlayStep& step);
  void Fail(const PlayStep& step, const std::string& what);

  PlayScript script_;
  std::string file_;
  size_t next_ = 0;
  int phase_ = 0;  // within the current step
  bool begun_ = false;
  double started_ = 0;
  double runOver_ = -1;
  engine::Ref<engine::GameObject> autopilot_;
  std::string error_;
  std::string shot_;
  std::vector<std::string> scenes_;
  uint64_t sceneListener_ = 0;
};

/// The store as a player's progress: coins, best, totals, what was bought and
/// the advert counter, one "key value" a line.
std::string StoreReport();

}  // namespace Vantor::Game::DevAids
