#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/FakeAdvertClient.h"
#include "engine/services/PlatformServices.h"
#include "engine/ui/Text.h"
#include "support/TempFile.h"
#include "vantor/Game/DevAids/PlayScript.h"
#include "vantor/Game/DevAids/ScriptedPlay.h"
#include "vantor/Game/Loader/LoaderUnit.h"

using namespace engine;
using namespace Vantor::Game::DevAids;

namespace {

// What a player saw of each scene just before it was replaced, and whether
// the loader stood over each scene as it came in.
class SceneWatch : public WorldSystem {
 public:
  explicit SceneWatch(World& w) : WorldSystem(w) {
    w.sceneLoaded.AddListener([this](const std::string& name) {
      arrivals.push_back(name + (world().FindObjectOfType<Vantor::Game::Loader::LoaderUnit>() ? " behind the loader" : ""));
    });
  }
  void OnSceneUnloading() override {
    if (world().activeSceneName().empty()) return;  // the empty world before the first scene
    Left l;
    l.scene = world().activeSceneName();
    l.gameOverBest = TextAt("Game Over/Best");
    l.hits = TextAt("HUD/Hits/frame/counter_hits");
    l.storedBest = PlayerPrefs::GetInt("_countHits");
    l.storedCoins = PlayerPrefs::GetInt("_countConins");
    left.push_back(l);
  }
  struct Left {
    std::string scene, gameOverBest, hits;
    int storedBest = 0, storedCoins = 0;
  };
  std::vector<Left> left;
  std::vector<std::string> arrivals;

 private:
  std::string TextAt(const std::string& path) const {
    GameObject* go = world().FindPath(path);
    auto* text = go ? go->GetComponent<Text>() : nullptr;
    return text ? text->text() : "";
  }
};

// The loop a player goes through: the shop, a run, a retry, the pause menu,
// a second run, back to the menu.
const char* kScript = R"(
click Menu/Shop
click Shop/Guns Panel/1/Right
click Shop/Guns Panel/2/Buy
click Shop/Exit
click Menu/Start
scene desert
autopilot
click Game Over/Retry
scene desert
wait 2
key Escape
wait 1
click Pause/Panel/Resume
autopilot
click Game Over/Menu
scene menu
wait 1
)";

struct Played {
  ScriptedPlayResult result;
  std::vector<SceneWatch::Left> left;
  std::vector<std::string> arrivals;
  int advertsShown = 0;
  std::string store;
};

Played PlayOnStore(uint32_t seed) {
  PlayerPrefs::UseMemory();
  PlayerPrefs::DeleteAll();
  PlayerPrefs::SetInt("_countConins", 600);
  PlayerPrefs::SetInt("allHist", 100);
  PlayerPrefs::SetInt("admob_count", 4);  // this launch's first retry shows the advert
  PlayScript script;
  std::string error;
  EXPECT_TRUE(PlayScript::Parse(kScript, "loop", script, error)) << error;
  Played p;
  FakeAdvertClient* adverts = nullptr;
  SceneWatch* watch = nullptr;
  ScriptedPlayOptions o;
  o.contentDir = testsupport::SourceDir() + "/content";
  o.seed = seed;
  o.setUp = [&](World& w) {
    adverts = w.System<PlatformServices>().InstallFakeAdverts();
    watch = &w.System<SceneWatch>();
  };
  // The world lives inside the call; read what it saw before it goes.
  o.beforeEnd = [&](World&) {
    p.left = watch->left;
    p.arrivals = watch->arrivals;
    p.advertsShown = adverts->ShowCount();
  };
  p.result = PlayScriptHeadless(script, "loop", o);
  p.store = StoreReport();
  return p;
}

}  // namespace

TEST(GameLoop, MenuShopRunRetryPauseAndBackLeaveTheStoreAsThePlayImplies) {
  LogCapture quiet;
  Played p = PlayOnStore(3);
  ASSERT_TRUE(p.result.ok) << p.result.error;
  EXPECT_EQ(p.result.scenes, (std::vector<std::string>{"menu", "desert", "desert", "menu"}));
  EXPECT_EQ(p.arrivals, (std::vector<std::string>{"menu", "desert behind the loader", "desert behind the loader",
                                                  "menu behind the loader"}));
  ASSERT_EQ(p.left.size(), 3u);
  // Leaving the menu: the minigun cost 500 of the 600 coins.
  EXPECT_EQ(p.left[0].storedCoins, 100);
  EXPECT_EQ(PlayerPrefs::GetInt("_isBuyMinigun"), 1);
  // Each run ended on the game-over screen showing the stored best.
  int hits1 = std::stoi(p.left[1].hits), hits2 = std::stoi(p.left[2].hits);
  EXPECT_GT(hits1 + hits2, 0);
  EXPECT_EQ(p.left[1].gameOverBest, std::to_string(hits1));
  EXPECT_EQ(p.left[2].gameOverBest, std::to_string(std::max(hits1, hits2)));
  EXPECT_EQ(PlayerPrefs::GetInt("_countHits"), std::max(hits1, hits2));
  EXPECT_EQ(PlayerPrefs::GetInt("allHist"), 100 + hits1 + hits2);
  EXPECT_GT(PlayerPrefs::GetFloat("allTime"), 0.f);
  // Coins only come from pickups during the runs; the menus change nothing.
  EXPECT_GE(p.left[1].storedCoins, 100);
  EXPECT_GE(p.left[2].storedCoins, p.left[1].storedCoins);
  EXPECT_EQ(PlayerPrefs::GetInt("_countConins"), p.left[2].storedCoins);
  // One retry at the counted interval: the advert shows, the counter starts over.
  EXPECT_EQ(p.advertsShown, 1);
  EXPECT_EQ(PlayerPrefs::GetInt("admob_count"), 1);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("_volumeMusic", 0.5f), 0.5f);

  Played again = PlayOnStore(3);  // the same seed and inputs play the same loop
  EXPECT_EQ(again.store, p.store);
  EXPECT_EQ(again.result.frames, p.result.frames);
}

TEST(GameLoop, ScriptFaultsNameTheFileAndLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  for (Case c : {Case{"wait 1\nfly away", "s.txt:2: unknown command \"fly\" (wait, click, key, scene, autopilot, shot)"},
                 Case{"wait soon", "s.txt:1: wait needs a number of seconds, not \"soon\""},
                 Case{"key Hyperspace", "s.txt:1: unknown key \"Hyperspace\""},
                 Case{"  # nothing but a comment\nclick", "s.txt:2: click needs the path of a button"}}) {
    PlayScript s;
    std::string error;
    EXPECT_FALSE(PlayScript::Parse(c.text, "s.txt", s, error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
  // A button that the scene does not have fails the play, naming it.
  LogCapture log;
  PlayerPrefs::UseMemory();
  PlayScript s;
  std::string error;
  ASSERT_TRUE(PlayScript::Parse("click Menu/Nowhere", "s.txt", s, error));
  ScriptedPlayOptions o;
  o.contentDir = testsupport::SourceDir() + "/content";
  auto r = PlayScriptHeadless(s, "s.txt", o);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "s.txt:1: there is no button \"Menu/Nowhere\" in the scene menu");
}
