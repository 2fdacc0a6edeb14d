/*
 * Plays a script against a fresh world without a window and reports how it went. The seed, content
 * root, caller's set-up and script must all be in place before the first scene loads, because the
 * runner follows the play from there. Fixed frames are then stepped until the script is done, a
 * quit is requested or the frame limit is reached.
 */
#include "vantor/Game/DevAids/ScriptedPlay.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Text.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/SceneManager.h"
#include "vantor/Game/DevAids/RunWatch.h"

namespace Vantor::Game::DevAids {

ScriptedPlayResult PlayScriptHeadless(const PlayScript& script, const std::string& file,
                                      const ScriptedPlayOptions& o) {
  ScriptedPlayResult r;
  PrepareRun(o.seed, o.giveTurret);
  engine::World world;
  world.System<engine::AssetDatabase>().SetRoot(o.contentDir);
  auto& scenes = world.System<engine::SceneManager>();
  auto& runner = world.System<PlayScriptRunner>();
  if (o.setUp) o.setUp(world);
  runner.Play(script, file);
  if (!scenes.LoadSceneNow(o.firstScene)) {
    r.error = engine::Format("the first scene \"{0}\" could not be loaded", o.firstScene);
    return r;
  }
  // Rounded to the nearest whole frame: 3600 s at 0.02 s a frame gives 180000 frames.
  const int maxFrames = static_cast<int>(std::lround(o.maxSeconds / o.frameTime));
  while (!runner.done() && !engine::Application::QuitRequested(world) && r.frames < maxFrames) {
    world.Frame(o.frameTime);
    ++r.frames;
  }
  r.scenes = runner.scenesVisited();
  if (o.beforeEnd) o.beforeEnd(world);
  // A requested quit ends the play without an error even when the script has steps left.
  if (runner.failed())
    r.error = runner.error();
  else if (!runner.done() && !engine::Application::QuitRequested(world))
    r.error = engine::Format("{0}: the script was still running after {1} s", file, o.maxSeconds);
  r.ok = r.error.empty();
  return r;
}

}  // namespace Vantor::Game::DevAids
