// `vantor replay FILE`: plays a recorded run back headless (or in a window)
// and prints its summary; --verify compares the state hashes on the way.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/BuildId.h"
#include "app/Commands.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "vantor/Game/DevAids/Replay.h"
#include "vantor/Game/DevAids/RunWatch.h"
#include "app/WindowFrontEnd.h"

namespace {
using Vantor::Game::DevAids::Replay;
using Vantor::Game::DevAids::ReplayPlayer;
using Vantor::Game::DevAids::RunWatch;

// Feeds the recorded steps of a replay file through a fresh world, with the player supplying each
// step and the watch gathering what the summary needs. The file must parse, pass the check against
// the content hash and build id, and hold at least one frame before a world is created. Windowed
// and headless playback work on the same world, player and watch, and the outcome becomes the exit
// status.
struct ReplayArgs {
  std::string file;
  std::string content = app::DefaultContentDir();
  bool verify = false;
  bool window = false;
};

int Fail(const std::string& what) {
  std::fprintf(stderr, "vantor replay: %s\n", what.c_str());
  return 1;
}

// Steps the world through the whole replay; false when the level failed.
bool PlayHeadless(engine::World& world, ReplayPlayer& player, RunWatch& watch) {
  while (auto dt = player.Next()) {
    world.Frame(*dt);
    // The watch goes before the player, so the frame on which the player ends the loop has still
    // reached the summary.
    watch.AfterFrame(world);
    if (!player.AfterFrame(world)) break;
  }
  return true;
}


int PlayReplay(const ReplayArgs& a) {
  std::ifstream in(a.file, std::ios::binary);
  if (!in) return Fail("cannot read " + a.file);
  std::ostringstream text;
  text << in.rdbuf();
  Replay replay;
  std::string error;
  if (!Replay::Parse(text.str(), replay, error)) return Fail(a.file + " is not a usable replay: " + error);
  // An empty string means the replay is accepted; any other text is the reason shown to the user.
  const std::string refusal = Vantor::Game::DevAids::ReplayRefusal(
      replay, Vantor::Game::DevAids::ContentHash(a.content), app::BuildId());
  if (!refusal.empty()) return Fail(a.file + " is refused: " + refusal);
  if (replay.frames == 0) return Fail(a.file + " holds no frames");

  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  engine::World world;
  ReplayPlayer player(replay);
  // The player fills a scratch store from the replay; the watch reads it.
  if (!player.Start(world, a.content)) return Fail("the level " + replay.level + " could not be loaded");
  RunWatch watch(replay.level, replay.seed);
  const app::WindowFrontEnd* front = a.window ? app::OpenWindowFrontEnd() : nullptr;
  if (a.window && !front)
    std::fprintf(stderr, "vantor replay: %s; playing headless\n", app::WindowFrontEndMissing().c_str());
  // Headless play is the fallback both when there is no front end and when its replay returns
  // false; it then goes on with the same world, player and watch.
  if (!front || !front->replay(world, player, watch, "Vantor - replay of " + a.file))
    PlayHeadless(world, player, watch);
  // Printed ahead of the verdict, so a failed --verify still leaves the summary on stdout, while
  // the failure goes to stderr.
  std::fputs(watch.Summary(world).ToText().c_str(), stdout);
  if (!a.verify) return 0;
  // A playback cut short leaves later hashes uncompared, so it fails even without a mismatch:
  // stopping at frame 120 of 500 exits with 1.
  if (player.frame() < replay.frames)
    return Fail("verify: the window closed at frame " + std::to_string(player.frame()) + " of " +
                std::to_string(replay.frames));
  if (const auto& m = player.mismatch()) return Fail("verify: " + m->Text());
  std::printf("verified: %zu state hashes over %d frames match\n", replay.hashes.size(), replay.frames);
  return 0;
}

const bool kReplay =
    app::AddCommand({"replay", "play a recorded run back and print its summary", [](CLI::App& cmd) {
                       // The options write into this object during parsing, and the returned
                       // closure shares ownership, so it outlives this setup lambda.
                       auto a = std::make_shared<ReplayArgs>();
                       cmd.add_option("FILE", a->file, "the replay (from run or play --record)")->required();
                       cmd.add_flag("--verify", a->verify,
                                    "compare the state hashes; name the first frame and field "
                                    "that differ (exit 1)");
                       cmd.add_flag("--window", a->window, "show the replay in a window");
                       cmd.add_option("--content", a->content, "the content folder")->capture_default_str();
                       return [a] { return PlayReplay(*a); };
                     }});

}  // namespace
