// `vantor shot`: one frame of a seeded run as a PNG, drawn offscreen.
#include <cstdio>
#include <memory>
#include <string>

#include "app/Args.h"
#include "app/Commands.h"
#include "app/PlayWindowed.h"
#include "app/WindowFrontEnd.h"

namespace {

using ShotArgs = app::ShotRequest;

// Resolves the level name within the content folder, then hands the request to the window front
// end, which does the drawing and whose result becomes the exit status. Nothing is drawn without a
// front end, as there is no headless substitute here.
int Shot(const ShotArgs& a) {
  const std::string level = app::FindLevel(a.content, a.level, true);
  if (level.empty()) return app::UsageError("shot", "no level '" + a.level + "' in " + a.content + "/scenes");
  // Opened only after the level is found, so a wrong level name is reported without needing the
  // front end.
  const app::WindowFrontEnd* front = app::OpenWindowFrontEnd();
  if (!front) {
    std::fprintf(stderr, "shot: %s\n", app::WindowFrontEndMissing().c_str());
    return 1;
  }
  return front->shot(a, level);
}

const bool kShot = app::AddCommand(
    {"shot", "draw one frame of a seeded run to a PNG, offscreen (no window is shown)", [](CLI::App& cmd) {
       auto a = std::make_shared<ShotArgs>();
       // Must be set before the options are added, because capture_default_str copies the current
       // value into the help text.
       a->content = app::DefaultContentDir();
       cmd.add_option("--level", a->level, "the level's scene name")->capture_default_str();
       cmd.add_option("--seed", a->seed, "the run's random seed")->check(app::Seed)->capture_default_str();
       // With 0.02 s steps, frame 50 lies about one second into the run.
       cmd.add_option("--frame", a->frame, "the frame drawn (0.02 s game steps)")
           ->check(app::Count)
           ->capture_default_str();
       cmd.add_option("--out", a->out, "the PNG file written")->required();
       cmd.add_option("--shadows", a->shadows, "the game's shadow setting")
           ->check(CLI::IsMember({"on", "off"}))
           ->capture_default_str();
       cmd.add_option("--width", a->width, "picture width in pixels")->check(CLI::Range(16, 8192))->capture_default_str();
       cmd.add_option("--height", a->height, "picture height in pixels")
           ->check(CLI::Range(16, 8192))
           ->capture_default_str();
       cmd.add_option("--content", a->content, "the content folder")->capture_default_str();
       cmd.add_flag("--colliders", a->colliders, "draw collider outlines over the frame (as F3 does)");
       return [a] { return Shot(*a); };
     }});
}  // namespace
