// `vantor services`: tries the platform services without Steam or an advert
// network. The fake Steam client answers with the achievement definitions
// of a file, the fake advert network loads and closes adverts by itself, and
// a run of game-over retries shows when the interstitial comes.
#include <cstdio>
#include <memory>

#include "app/Args.h"
#include "app/Commands.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/FakeAdvertClient.h"
#include "engine/services/FakeSteamClient.h"
#include "engine/services/PlatformServices.h"
#include "vantor/Game/Adverts/AdvertAdmob.h"
#include "vantor/Game/SteamAchievements/Achievement.h"
#include "vantor/Game/SteamAchievements/SteamAchieveManager.h"

namespace {

using Vantor::Game::Adverts::AdvertAdmob;
using Vantor::Game::SteamAchievements::SteamAchieveManager;

// Runs the achievement and advert components in an otherwise empty world against fake platform
// clients, and prints what each side reports. The fakes are installed first, then the components
// are created, and world time is stepped between actions so that delayed answers can arrive.
// Achievements are tried before adverts, and both parts share one world and one in-memory
// preference store.
struct ServicesArgs {
  std::string steam = app::DefaultContentDir() + "/services/fake_steam.json";
  int retries = 13;
  std::string unlock = "HuntFirstBlood";
};

int Services(const ServicesArgs& a) {
  const std::string& file = a.steam;
  const int retries = a.retries;
  const std::string& unlock = a.unlock;
  int value = 0;
  // The name is resolved through the registered enum before any world exists, so a misspelt one
  // ends as a usage error. An empty name skips the lookup, and value is then not used.
  const auto* table = engine::TypeRegistry::FindEnum("AchieveNames");
  if (!unlock.empty() && !(table && table->ValueOf(unlock, value)))
    return app::UsageError("services", "--unlock: no achievement is called " + unlock);

  engine::PlayerPrefs::UseMemory();  // a trial never touches the player's store
  engine::World world;
  world.ReplaceSceneWithEmpty("services");
  auto& services = world.System<engine::PlatformServices>();
  engine::FakeSteamClient* steam = services.InstallFakeSteam(file);
  if (!steam) return 1;
  engine::FakeAdvertClient* ads = services.InstallFakeAdverts();
  // At the 1/60 s step used below, 30 frames to load and 60 to close come to 0.5 s and 1 s.
  ads->SetLoadFrames(30);
  ads->SetCloseFrames(60);

  auto* manager = world.CreateGameObject("SteamAchieveManager")->AddComponent<SteamAchieveManager>();
  auto* adverts = world.CreateGameObject("AdvertAdmob")->AddComponent<AdvertAdmob>();
  // Steps until world time, not wall-clock time, has moved on by the given seconds, so run(1) is
  // about 60 frames played as fast as they compute. The loop ends only if world time advances.
  auto run = [&](float seconds) {
    for (double end = world.time().time + seconds; world.time().time < end;) world.Frame(1.f / 60.f);
  };
  run(1);

  int achieved = 0;
  // Inside this loop a is an achievement and hides the command's arguments.
  for (auto& a : manager->allAchievements()) achieved += a->isAchieved() ? 1 : 0;
  std::printf("steam: %s, app %u, %zu achievements, %d achieved\n", manager->userName.c_str(), steam->AppId(),
              manager->allAchievements().size(), achieved);

  if (!unlock.empty()) {
    const auto name = static_cast<SteamAchieveManager::AchieveNames>(value);
    // The callback prints its line when the manager calls it. The 1.5 s that follow leave time for
    // that before the manager's own state and the fake client's stored state are read and printed
    // side by side.
    manager->OnAchieve(name,
                       [&] { std::printf("unlock sent: %s\n", SteamAchieveManager::GetId(name).c_str()); });
    run(1.5f);
    std::printf("%s achieved: %s, stored: %s\n", unlock.c_str(), manager->IsAchieve(name) ? "yes" : "no",
                steam->IsStored(SteamAchieveManager::GetId(name)) ? "yes" : "no");
  }

  std::printf("adverts: unit %s, range %d\n", AdvertAdmob::UnitIdInterstitial.c_str(),
              adverts->displayAdmobRange);
  for (int retry = 1; retry <= retries; ++retry) {
    // The count is taken before the call because the call's effect is judged by comparison: a rise
    // from 2 to 3 prints "advert", no change prints "-".
    const int shown = ads->ShowCount();
    adverts->ShowInterstitialNextLevel();
    std::printf("retry %2d: %s (counter %d)\n", retry, ads->ShowCount() > shown ? "advert" : "-",
                engine::PlayerPrefs::GetInt(AdvertAdmob::kCountKey));
    // Seven seconds are about 420 frames, well above the 30 and 60 set for loading and closing, so
    // one retry does not run into the previous advert.
    run(7);  // a run; the advert closes and the slot refills meanwhile
  }
  return 0;
}

const bool kServices = app::AddCommand(
    {"services", "try Steam achievements and adverts with the in-process fakes", [](CLI::App& cmd) {
       auto a = std::make_shared<ServicesArgs>();
       cmd.add_option("--steam", a->steam, "the fake Steam client's achievement file")
           ->check(CLI::ExistingFile)
           ->capture_default_str();
       cmd.add_option("--unlock", a->unlock, "the achievement to unlock (empty: none)")
           ->capture_default_str();
       cmd.add_option("--retries", a->retries, "game-over retries to play")
           ->check(app::NonNegative)
           ->capture_default_str();
       return [a] { return Services(*a); };
     }});
}  // namespace
