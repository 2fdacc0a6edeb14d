// `vantor shot`: one frame of a seeded run as a PNG, drawn offscreen.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Commands.h"
#include "app/LayerColors.h"
#include "app/PlayWindowed.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/World.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "vantor/Game/Behavior/Components/Composites/RandomSelector.h"
#include "vantor/Game/DevAids/Autopilot.h"
#include "vantor/Game/Enemy/Zombie/ZombieEnemy.h"
#include "vantor/Game/Preferences/PrefDatasSGuns.h"
#include "vantor/Game/Preferences/PrefDatasView.h"
#include "vantor/Game/Utils.h"
#if VANTOR_HAS_GFX
#include "engine/gfx/Window.h"
#endif

namespace {

bool ParseInt(const std::string& text, long lo, long hi, long& out) {
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end || v < lo || v > hi) return false;
  out = v;
  return true;
}

int Shot(const std::vector<std::string>& args) {
  const std::string content = app::Option(args, "--content", app::SourceDir() + "/content");
  const std::string out = app::Option(args, "--out");
  const std::string shadows = app::Option(args, "--shadows", "on");
  long seed = 1, frame = 150, width = 1280, height = 720;
  struct Num {
    const char* flag;
    long lo, hi;
    long* value;
  };
  for (const Num& n : {Num{"--seed", 0, 4294967295L, &seed}, Num{"--frame", 1, 100000, &frame},
                       Num{"--width", 16, 8192, &width}, Num{"--height", 16, 8192, &height}}) {
    std::string v = app::Option(args, n.flag);
    if (!v.empty() && !ParseInt(v, n.lo, n.hi, *n.value)) {
      std::fprintf(stderr, "shot: %s wants a whole number from %ld to %ld, not '%s'\n", n.flag, n.lo, n.hi,
                   v.c_str());
      return 2;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "shot: --out FILE.png is required\n");
    return 2;
  }
  if (shadows != "on" && shadows != "off") {
    std::fprintf(stderr, "shot: --shadows is on or off, not '%s'\n", shadows.c_str());
    return 2;
  }
  const std::string level = app::FindLevel(content, app::Option(args, "--level", "desert"), true);
  if (level.empty()) {
    std::fprintf(stderr, "shot: no level '%s' in %s/scenes\n", app::Option(args, "--level", "desert").c_str(),
                 content.c_str());
    return 2;
  }
#if VANTOR_HAS_GFX
  engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
  // A shot never touches the player's store: a fresh one in memory, with the
  // turret a headless run would give.
  engine::PlayerPrefs::UseMemory();
  Vantor::Game::Utils::SeedForRun(static_cast<uint32_t>(seed));
  Vantor::Game::Behavior::Components::Composites::RandomSelector::SetSeedClock(
      [s = seed] { return static_cast<int64_t>(s); });
  Vantor::Game::Enemy::Zombie::ZombieEnemy::countHitForCoin = 3;
  {
    Vantor::Game::Preferences::PrefDatasSGuns guns;
    guns.Buy(Vantor::Game::Preferences::GunsType::turret);
  }

  engine::WindowOptions o;
  o.title = "Vantor shot";
  o.width = static_cast<int>(width);
  o.height = static_cast<int>(height);
  o.hidden = true;
  o.showOverlay = false;
  o.debugColliders = app::HasFlag(args, "--colliders");
  o.layerColor = app::LayerColor;
  o.placeholderColor = app::PlaceholderColor;
  engine::Window window;
  if (!window.Open(o)) {
    std::fprintf(stderr, "shot: no OpenGL 3.3 context could be made (see the log above)\n");
    return 1;
  }
  engine::World world;
  auto& db = world.System<engine::AssetDatabase>();
  db.SetRoot(content);
  // The game's own shadow setting, as the options screen stores it.
  if (auto* view = db.LoadAsset<Vantor::Game::Preferences::PrefDatasView>("prefs/view"))
    view->SetIsShadowLight(shadows == "on");
  if (!world.System<engine::SceneManager>().LoadSceneNow(level)) {
    std::fprintf(stderr, "shot: the level %s could not be loaded\n", level.c_str());
    return 1;
  }
  world.CreateGameObject("Autopilot")->AddComponent<Vantor::Game::DevAids::Autopilot>();
  // The same steps as a headless run: one physics step per frame.
  for (long f = 0; f < frame; ++f) world.Frame(0.02f);
  window.DrawFrame(world);
  if (!window.SavePng(out)) return 1;
  const engine::RenderStats& st = window.renderStats();
  std::printf("%s: %s seed %ld frame %ld, %dx%d, shadows %s (%d meshes in %d draws, %d culled, %d particles)\n",
              out.c_str(), level.c_str(), seed, frame, static_cast<int>(width), static_cast<int>(height),
              shadows.c_str(), st.instances, st.meshDraws, st.culled, st.particles);
  return 0;
#else
  std::fprintf(stderr, "shot: this build has no window front end\n");
  return 1;
#endif
}

const bool kCmd = app::AddCommand(
    {"shot", "--level NAME [--seed N] [--frame F] --out FILE.png [--shadows on|off] [--width W] [--height H]",
     "draw one frame of a seeded run to a PNG, offscreen", Shot});
}  // namespace
