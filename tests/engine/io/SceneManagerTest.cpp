/*
 * Checks how SceneManager swaps scenes in a running world, and what it leaves alone when a load is
 * refused. The fixture writes small scene files, listens to sceneLoaded and loads "menu", so each
 * test starts from that scene. LoadScene and LoadSceneAsync only accept a request, and the swap
 * comes during later calls of world.Frame; LoadSceneNow swaps before it returns. The tests then
 * look at the active name, the objects found in the world, the names gathered by the listener and
 * the exact error texts.
 */
#include "IoFixture.h"
#include "engine/io/SceneManager.h"

namespace iotest {
namespace {

class SceneManagerTest : public IoFixture {
 protected:
  // The field i is 1 in menu and 2 in level_1, so a probe's value tells which file it was built
  // from. level_1 has no "scene" entry and still loads, while misnamed has one that contradicts
  // its file name and is refused.
  SceneManagerTest() {
    Put("scenes/menu.json", R"({"scene": "menu", "objects": [
        {"name": "Menu", "components": [{"type": "IoProbe", "fields": {"i": 1}}]},
        {"name": "Loader", "components": [{"type": "IoTarget"}]}]})");
    Put("scenes/level_1.json", R"({"objects": [
        {"name": "Car", "tag": "Player", "components": [{"type": "IoProbe", "fields": {"i": 2}}]}]})");
    Put("scenes/broken.json", R"({"objects": [{"name": "Car", "components": [{"type": "Nope"}]}]})");
    Put("scenes/misnamed.json", R"({"scene": "other", "objects": []})");
    // Added before the first load, so `loaded` begins with "menu" in each test and the expected
    // lists must include it.
    world.sceneLoaded.AddListener([this](const std::string& n) { loaded.push_back(n); });
    EXPECT_TRUE(scenes.LoadSceneNow("menu"));
  }

  // Both members are initialized before the constructor's body runs, which the listener and the
  // first load there rely on.
  SceneManager& scenes = world.System<SceneManager>();
  std::vector<std::string> loaded;
};

TEST_F(SceneManagerTest, ASceneLoadTakesEffectAtTheFramesSceneStep) {
  EXPECT_EQ(scenes.activeSceneName(), "menu");
  ASSERT_NE(world.Find("Menu"), nullptr);
  // This test has run no frame yet, so the value from the file must have arrived during the load
  // itself.
  EXPECT_EQ(Get<IoProbe>("Menu")->awakeI, 1);

  EXPECT_TRUE(scenes.LoadScene("level_1"));
  EXPECT_EQ(scenes.activeSceneName(), "menu");  // not before the frame
  ASSERT_NE(world.Find("Menu"), nullptr);
  world.Frame(0.02f);
  EXPECT_EQ(scenes.activeSceneName(), "level_1");
  EXPECT_EQ(world.Find("Menu"), nullptr);
  ASSERT_NE(world.FindWithTag("Player"), nullptr);
  EXPECT_EQ(world.FindWithTag("Player")->GetComponent<IoProbe>()->awakeI, 2);
  // One entry per load, in order: the accepted request announced its scene once, at the swap.
  EXPECT_EQ(loaded, (std::vector<std::string>{"menu", "level_1"}));
}

TEST_F(SceneManagerTest, AnAsyncLoadReportsProgressOncePerFrameThenCompletes) {
  auto op = scenes.LoadSceneAsync("level_1");
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->progress, 0.f);
  EXPECT_FALSE(op->isDone);
  int completions = 0;
  // Attached before the first frame, so a completion can't slip by uncounted.
  op->completed.AddListener([&] { ++completions; });

  struct Seen {
    float progress;
    bool done;
    std::string scene;
  };
  std::vector<Seen> seen;
  // The load is done by the second frame: the first gives 0.9 with menu still active, the second
  // gives 1 with level_1. The two frames after that show that the finished state stays and that
  // completed doesn't fire again.
  for (int i = 0; i < 4; ++i) {
    world.Frame(0.02f);
    seen.push_back({op->progress, op->isDone, scenes.activeSceneName()});
  }
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_FLOAT_EQ(seen[0].progress, 0.9f);
  EXPECT_FALSE(seen[0].done);
  EXPECT_EQ(seen[0].scene, "menu");
  EXPECT_FLOAT_EQ(seen[1].progress, 1.f);
  EXPECT_TRUE(seen[1].done);
  EXPECT_EQ(seen[1].scene, "level_1");
  EXPECT_TRUE(seen[3].done);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(loaded, (std::vector<std::string>{"menu", "level_1"}));
}

TEST_F(SceneManagerTest, ObjectsMarkedToSurviveAreKeptAcrossALoad) {
  GameObject* loader = world.Find("Loader");
  ASSERT_NE(loader, nullptr);
  world.DontDestroyOnLoad(loader);
  auto op = scenes.LoadSceneAsync("level_1");
  while (!op->isDone) world.Frame(0.02f);
  // Comparing pointers proves the very same object survived. level_1 has no Loader of its own, so
  // nothing else could be found under that name.
  EXPECT_EQ(world.Find("Loader"), loader);
  EXPECT_EQ(world.Find("Menu"), nullptr);
  EXPECT_NE(world.Find("Car"), nullptr);
}

TEST_F(SceneManagerTest, UnknownOrBrokenScenesGiveNoOperationAndKeepTheScene) {
  LogCapture log;
  EXPECT_FALSE(scenes.LoadScene("nope"));
  EXPECT_EQ(scenes.LoadSceneAsync("nope"), nullptr);
  // As a path this would lead back to menu.json, which exists; it is refused because a scene is
  // looked up by its name, not by a route through folders.
  EXPECT_EQ(scenes.LoadSceneAsync("../scenes/menu"), nullptr);
  EXPECT_FALSE(scenes.LoadScene("broken"));
  EXPECT_FALSE(scenes.LoadScene("misnamed"));
  // A frame is run so that a refused request wrongly left pending would show up as a changed
  // scene.
  world.Frame(0.02f);
  EXPECT_EQ(scenes.activeSceneName(), "menu");
  EXPECT_NE(world.Find("Menu"), nullptr);
  EXPECT_EQ(loaded, std::vector<std::string>{"menu"});
  const std::string s = dir.str() + "/scenes/";
  // The three unknown names give one error each. The broken and the misnamed file give two each,
  // first the fault in the file and then the refused load: 3 + 2 + 2 = 7 lines.
  EXPECT_EQ(log.Texts(LogLevel::Error),
            (std::vector<std::string>{
                "Scene 'nope' couldn't be loaded: there is no scene of that name",
                "Scene 'nope' couldn't be loaded: there is no scene of that name",
                "Scene '../scenes/menu' couldn't be loaded: there is no scene of that name",
                s + "broken.json: /objects/0/components/0/type: unknown component type 'Nope'",
                "Scene 'broken' couldn't be loaded: there is no scene of that name",
                s + "misnamed.json: /scene: the file is named 'misnamed' but says 'other'",
                "Scene 'misnamed' couldn't be loaded: there is no scene of that name"}));
}

// A load at once builds the new scene before the current one goes: a broken
// file gives the same faults and leaves nothing of it behind.
TEST_F(SceneManagerTest, ALoadAtOnceOfABrokenSceneKeepsTheSceneAndLeavesNothingOfIt) {
  LogCapture log;
  GameObject* menu = world.Find("Menu");
  // Counted before the attempts, so that even one stray object from a half-built scene is noticed,
  // whatever its name.
  const size_t objects = world.AllGameObjects(true).size();
  EXPECT_FALSE(scenes.LoadSceneNow("nope"));
  EXPECT_FALSE(scenes.LoadSceneNow("broken"));
  EXPECT_FALSE(scenes.LoadSceneNow("misnamed"));
  EXPECT_EQ(scenes.activeSceneName(), "menu");
  // The same pointer as before, so the menu was neither destroyed nor built again.
  EXPECT_EQ(world.Find("Menu"), menu);
  EXPECT_EQ(world.AllGameObjects(true).size(), objects);
  EXPECT_EQ(loaded, std::vector<std::string>{"menu"});
  const std::string s = dir.str() + "/scenes/";
  EXPECT_EQ(log.Texts(LogLevel::Error),
            (std::vector<std::string>{
                "Scene 'nope' couldn't be loaded: there is no scene of that name",
                s + "broken.json: /objects/0/components/0/type: unknown component type 'Nope'",
                "Scene 'broken' couldn't be loaded: there is no scene of that name",
                s + "misnamed.json: /scene: the file is named 'misnamed' but says 'other'",
                "Scene 'misnamed' couldn't be loaded: there is no scene of that name"}));
  world.Frame(0.02f);
  EXPECT_EQ(scenes.activeSceneName(), "menu");

  // No frame runs between this call and the checks below: the old scene must be gone and the new
  // one in place when it returns.
  ASSERT_TRUE(scenes.LoadSceneNow("level_1"));
  EXPECT_EQ(world.Find("Menu"), nullptr);
  ASSERT_NE(world.FindWithTag("Player"), nullptr);
  EXPECT_EQ(world.FindWithTag("Player")->GetComponent<IoProbe>()->awakeI, 2);
  EXPECT_EQ(loaded, (std::vector<std::string>{"menu", "level_1"}));
}

// The file is read and parsed once, when the load is asked for: what takes
// effect is the scene as it was checked, even if the file changes meanwhile.
TEST_F(SceneManagerTest, ALoadBuildsTheSceneAsCheckedWhenItWasAsked) {
  LogCapture log;
  auto op = scenes.LoadSceneAsync("level_1");
  ASSERT_NE(op, nullptr);
  // Replaces the file with one that can't be loaded while the operation is still under way. A
  // second read at the swap would fail on the type 'Nope'.
  Put("scenes/level_1.json", R"({"objects": [{"name": "Car", "components": [{"type": "Nope"}]}]})");
  while (!op->isDone) world.Frame(0.02f);
  EXPECT_EQ(scenes.activeSceneName(), "level_1");
  ASSERT_NE(world.FindWithTag("Player"), nullptr);
  EXPECT_EQ(world.FindWithTag("Player")->GetComponent<IoProbe>()->i, 2);
  EXPECT_TRUE(log.Texts(LogLevel::Error).empty());

  // The next load reads the file again and refuses it as it is now.
  EXPECT_FALSE(scenes.LoadScene("level_1"));
  // The log was empty just above, so both errors come from this one call: the unknown type and the
  // refused load.
  EXPECT_EQ(log.Texts(LogLevel::Error).size(), 2u);
}

TEST_F(SceneManagerTest, ListsTheScenesByName) {
  Put("scenes/levels/level_2.json", R"({"objects": []})");
  Put("scenes/notes.txt", "not a scene");
  // A name is the path below the scenes folder without .json, and the list is sorted. broken and
  // misnamed are listed too, since listing doesn't depend on whether the contents would load.
  EXPECT_EQ(scenes.SceneNames(),
            (std::vector<std::string>{"broken", "level_1", "levels/level_2", "menu", "misnamed"}));
  EXPECT_TRUE(scenes.HasScene("levels/level_2"));
  EXPECT_FALSE(scenes.HasScene("notes"));
}

}  // namespace
}  // namespace iotest
