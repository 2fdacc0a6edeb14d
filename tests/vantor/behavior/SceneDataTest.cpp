// A runner placed by scene data, with its tree a text resource by name, and
// a tree built for the editor from the file behind its resource.
#include <gtest/gtest.h>

#include "BtFixture.h"
#include "engine/core/Log.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/SceneManager.h"
#include "support/TempFile.h"
#include "vantor/Game/Behavior/BehaviorAI.h"
#include "vantor/Game/Behavior/Window/UnitArrang.h"

using namespace Vantor::Game::Behavior;
using bt::Act;
using bt::Root;
using engine::LogLevel;
using Texts = std::vector<std::string>;

namespace {

// Trees reach the code here by the two routes outside a hand-made runner: a scene file that names
// its text resource, and an editor window that supplies a file path. The first test writes both
// files to a temporary folder, loads the scene and lets frames tick the tree. The second builds
// Behaviors directly with a UnitArrang, once on a readable file and once on a path with no file.
TEST(BehaviorSceneData, RunnerFromASceneFileTicksItsNamedTree) {
  testsupport::TempDir dir;
  dir.Write("text/tree_bot.xml",
            Root("<sequence>" + Act("actionVoid", "V") + Act("actionBool", "A") + "</sequence>"));
  // The text is named without folder or extension: tree_bot stands for text/tree_bot.xml.
  dir.Write("scenes/level.json", R"({"scene": "level", "objects": [{"name": "Bot", "components": [
      {"type": "BtProbe"},
      {"type": "BehaviorAI", "fields": {"xmlAI": {"text": "tree_bot"}, "updateAllTree": true, "waitTime": 0.25}}]}]})");
  engine::World world;
  // The root has to be set first, because loading the scene looks up its files below it.
  world.System<engine::AssetDatabase>().SetRoot(dir.str());
  ASSERT_TRUE(world.System<engine::SceneManager>().LoadSceneNow("level"));
  engine::GameObject* bot = world.Find("Bot");
  ASSERT_NE(bot, nullptr);
  auto* probe = bot->GetComponent<bt::BtProbe>();
  auto* ai = bot->GetComponent<BehaviorAI>();
  ASSERT_NE(ai, nullptr);
  for (int i = 0; i < 4; ++i) world.Frame(0.1f);
  ASSERT_NE(ai->behaviour(), nullptr);
  // Exact comparison is fine here, as 0.25 has an exact binary form.
  EXPECT_EQ(ai->behaviour()->waitTime(), 0.25f);
  // Ticks at 0.1 and 0.4 (the first frame past 0.35).
  EXPECT_EQ(probe->trace, (Texts{"V", "A+", "V", "A+"}));
}

// Answers with one path for whatever asset is asked about, so a test picks the file through path
// alone.
struct Host : Window::IEditWindow {
  std::string path;
  std::string GetAssetTextPath(const engine::TextAsset&) override { return path; }
};

TEST(BehaviorSceneData, EditorBuildReadsTheFileBehindTheResource) {
  testsupport::TempDir dir;
  Host host;
  host.path = dir.Write("text/tree_bot.xml", Root(Act("actionVoid", "W")));
  Window::UnitArrang arrang(&host);
  bt::Scene s;
  engine::TextAsset txt;
  txt.text = Root(Act("actionVoid", "V"));  // what the game loaded earlier
  txt.SetAssetPath("tree_bot");
  Behaviors tree(&txt, s.obj, 0, true, &arrang);
  ASSERT_NE(tree.rootComponent(), nullptr);
  // Runs the tree once by hand; no world frame is involved.
  tree.rootComponent()->BehaveResult();
  EXPECT_EQ(s.TakeTrace(), Texts{"W"});

  // The same arrang serves the second build, so the changed path shows that it is asked for anew
  // each time.
  host.path = dir.str() + "/text/none.xml";
  engine::LogCapture log;
  Behaviors missing(&txt, s.obj, 0, true, &arrang);
  EXPECT_TRUE(missing.buildFailed());
  ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
  // rfind with position 0 can match only at the start, which makes this a test of the prefix; the
  // text after it is left open.
  EXPECT_EQ(log.Texts(LogLevel::Error)[0].rfind(
                "Behaviors: xml is malformed [tree_bot] (" + host.path + "): cannot read", 0),
            0u)
      << log.Texts(LogLevel::Error)[0];
}

}  // namespace
