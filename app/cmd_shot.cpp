// `vantor shot`: one frame of a seeded run as a PNG, drawn offscreen.
#include <cstdio>
#include <memory>
#include <string>

#include "app/Args.h"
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

struct ShotArgs {
  std::string level = "desert";
  std::string content = app::DefaultContentDir();
  std::string out;
  std::string shadows = "on";
  uint32_t seed = 1;
  int frame = 150;
  int width = 1280, height = 720;
  bool colliders = false;
};

int Shot(const ShotArgs& a) {
  const std::string level = app::FindLevel(a.content, a.level, true);
  if (level.empty()) return app::UsageError("shot", "no level '" + a.level + "' in " + a.content + "/scenes");
#if VANTOR_HAS_GFX
  engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
  // A shot never touches the player's store: a fresh one in memory, with the
  // turret a headless run would give.
  engine::PlayerPrefs::UseMemory();
  Vantor::Game::Utils::SeedForRun(a.seed);
  Vantor::Game::Behavior::Components::Composites::RandomSelector::SetSeedClock(
      [s = a.seed] { return static_cast<int64_t>(s); });
  Vantor::Game::Enemy::Zombie::ZombieEnemy::countHitForCoin = 3;
  {
    Vantor::Game::Preferences::PrefDatasSGuns guns;
    guns.Buy(Vantor::Game::Preferences::GunsType::turret);
  }

  engine::WindowOptions o;
  o.title = "Vantor shot";
  o.width = a.width;
  o.height = a.height;
  o.hidden = true;
  o.showOverlay = false;
  o.debugColliders = a.colliders;
  o.layerColor = app::LayerColor;
  o.placeholderColor = app::PlaceholderColor;
  engine::Window window;
  if (!window.Open(o)) {
    std::fprintf(stderr, "shot: no OpenGL 3.3 context could be made (see the log above)\n");
    return 1;
  }
  engine::World world;
  auto& db = world.System<engine::AssetDatabase>();
  db.SetRoot(a.content);
  // The game's own shadow setting, as the options screen stores it.
  if (auto* view = db.LoadAsset<Vantor::Game::Preferences::PrefDatasView>("prefs/view"))
    view->SetIsShadowLight(a.shadows == "on");
  if (!world.System<engine::SceneManager>().LoadSceneNow(level)) {
    std::fprintf(stderr, "shot: the level %s could not be loaded\n", level.c_str());
    return 1;
  }
  world.CreateGameObject("Autopilot")->AddComponent<Vantor::Game::DevAids::Autopilot>();
  // The same steps as a headless run: one physics step per frame.
  for (int f = 0; f < a.frame; ++f) world.Frame(0.02f);
  window.DrawFrame(world);
  if (!window.SavePng(a.out)) return 1;
  const engine::RenderStats& st = window.renderStats();
  std::printf("%s: %s seed %u frame %d, %dx%d, shadows %s (%d meshes in %d draws, %d culled, %d particles)\n",
              a.out.c_str(), level.c_str(), a.seed, a.frame, a.width, a.height, a.shadows.c_str(), st.instances,
              st.meshDraws, st.culled, st.particles);
  return 0;
#else
  std::fprintf(stderr, "shot: this build has no window front end\n");
  return 1;
#endif
}

const bool kCmd = app::AddCommand(
    {"shot", "draw one frame of a seeded run to a PNG, offscreen (no window is shown)", [](CLI::App& cmd) {
       auto a = std::make_shared<ShotArgs>();
       cmd.add_option("--level", a->level, "the level's scene name")->capture_default_str();
       cmd.add_option("--seed", a->seed, "the run's random seed")->check(app::Seed)->capture_default_str();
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
