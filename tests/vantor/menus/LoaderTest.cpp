/*
 * Tests two ways of changing scenes: a loader with a progress text and an overlay view. The first
 * group goes from the bare progress stream, through the text, to a whole load with time stopped,
 * and ends with loads that cannot start. The second group switches scenes through the view's
 * static call, where an Animator in the new scene decides when the overlay goes. Levels are makers
 * kept in the rig's map and have to be registered before they are loaded. Time moves in explicit
 * frames of 0.02 s, so waits are frame counts.
 */
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "MenuRig.h"
#include "vantor/Game/Fx/FxLoaderView.h"
#include "vantor/Game/Loader/LoaderUnit.h"
#include "vantor/Game/Loader/StartUtill.h"

using namespace engine;
using Vantor::Game::Fx::FxLoaderView;
using Vantor::Game::Loader::LoaderUnit;
using Vantor::Game::Loader::StartUtill;

namespace {
struct Loader : menus::MenuRig {};
}  // namespace

TEST_F(Loader, ProgressStreamEmitsEveryFrameThenTheFinalValueAndCompletes) {
  auto* owner = Object("owner")->AddComponent<Behaviour>();
  auto op = std::make_shared<AsyncOperation>();
  std::vector<float> seen;
  bool done = false;
  StartUtill::ToObservable(owner, op).Subscribe([&](const float& v) { seen.push_back(v); }, [&] { done = true; });
  ASSERT_EQ(seen.size(), 1u);  // the first value comes at once
  // The operation is changed by hand between frames, so each frame has one new progress to report.
  // The second change sets the progress and isDone together: the stream must still emit that 1
  // before it completes.
  op->progress = 0.5f;
  w.Frame(0.02f);
  op->progress = 1;
  op->isDone = true;
  w.Frame(0.02f);
  EXPECT_EQ(seen, (std::vector<float>{0, 0.5f, 1}));
  EXPECT_TRUE(done);

  LogCapture log;
  int values = 0;
  // Values and completion raise the same counter, so zero means that a null operation yields
  // neither.
  StartUtill::ToObservable(owner, nullptr).Subscribe([&](const float&) { ++values; }, [&] { ++values; });
  Frames(3);
  EXPECT_EQ(values, 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[ToObservable]: asyncOperation is unll"));
}

TEST_F(Loader, ProgressTextIsTruncated) {
  struct Case {
    float progress;
    const char* text;
  };
  // 0.899 gives 89.9, which rounding would turn into 90. The float nearest to 0.9 lies slightly
  // below it: times 100 it is about 89.999998, which becomes exactly 90 in float but would be cut
  // to 89 in double.
  for (Case c : {Case{0.899f, "Loading 89"}, Case{0, "Loading 0"}, Case{0.9f, "Loading 90"}, Case{1, "Loading 100"}}) {
    GameObject* tmpl = MakeLoaderTemplate();
    auto* loader = w.Instantiate(*tmpl, Vec3(0), Math::Identity)->GetComponent<LoaderUnit>();
    loader->ShowProgress(c.progress);
    EXPECT_EQ(loader->_txt->text(), c.text) << c.progress;
    w.DestroyImmediate(loader->gameObject());
  }
}

TEST_F(Loader, PausedLevelLeftThroughTheLoaderRunsAgainOnceTheLoadIsDone) {
  bool built = false;
  scenes["menu"] = [&](World& world) {
    built = true;
    world.CreateGameObject("menu object");
  };
  GameObject* tmpl = MakeLoaderTemplate();
  w.time().timeScale = 0;
  auto* loader = LoaderUnit::CreateFrom(*canvas->transform(), tmpl, Vec3(0));
  ASSERT_NE(loader, nullptr);
  loader->LoadScene("menu", false);
  EXPECT_FALSE(loader->_panel->gameObject()->activeSelf());  // only the text remains
  // The loader is destroyed before the test ends. The Ref then tests false, where the plain
  // pointer would dangle.
  Ref<GameObject> survivor = loader->gameObject();
  // FramesUntil gives 0 for a scene already built and -1 for one never built, so at least 1 proves
  // that LoadScene only starts the load and a later frame builds the scene.
  ASSERT_GE(FramesUntil([&] { return built; }), 1);
  EXPECT_EQ(w.activeSceneName(), "menu");
  EXPECT_FLOAT_EQ(w.time().timeScale, 0);  // until the stream's last value
  w.Frame(0.02f);
  EXPECT_FLOAT_EQ(w.time().timeScale, 1);
  ASSERT_TRUE(survivor);  // it survived the load
  EXPECT_EQ(loader->_txt->text(), "Loading 100");
  // With the frame above this makes 1.92 s since the build was seen, and the ten frames below make
  // 2.12 s, so the removal is pinned between the two.
  Frames(95);  // 1.9 s
  EXPECT_TRUE(survivor);
  Frames(10);
  EXPECT_FALSE(survivor);  // removed 2 s after the load
}

TEST_F(Loader, UnknownSceneLeavesTheLoaderUpAndTimeStopped) {
  LogCapture log;
  GameObject* tmpl = MakeLoaderTemplate();
  w.time().timeScale = 0;
  auto* loader = LoaderUnit::CreateFrom(*canvas->transform(), tmpl, Vec3(0));
  Ref<GameObject> go = loader->gameObject();
  loader->LoadScene("no such scene", true);
  // 4 s, twice the delay after which a finished load removes its loader. The stream gives no last
  // value here, and that value is what sets time running again.
  Frames(200);
  EXPECT_TRUE(go);
  EXPECT_EQ(w.activeSceneName(), "level");
  EXPECT_FLOAT_EQ(w.time().timeScale, 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[ToObservable]: asyncOperation is unll"));
  EXPECT_EQ(log.Count(LogLevel::Error, "\"no such scene\" cannot be loaded"), 1u);

  log.Clear();
  EXPECT_EQ(LoaderUnit::CreateFrom(*canvas->transform(), nullptr, Vec3(0)), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "the loader template is missing"), 1u);
}

namespace {
struct View : menus::MenuRig {
  void SetUp() override {
    MenuRig::SetUp();
    GameObject* root = w.CreateGameObject("Loader View");
    w.CreateGameObject("overlay", root->transform())->SetActive(false);
    view = root->AddComponent<FxLoaderView>();
  }
  void TearDown() override {
    // The instance is static and would outlive this test's world, leaving the next test a pointer
    // to a destroyed view.
    FxLoaderView::SetInstance(nullptr);
    MenuRig::TearDown();
  }
  /// A level whose opening fade reaches "Fade_start" after `delay` seconds.
  void AddLevel(const std::string& name, float delay, bool withFade = true) {
    // Captured by value, since the maker runs when the level is loaded, after AddLevel has
    // returned.
    scenes[name] = [delay, withFade](World& world) {
      GameObject* go = world.CreateGameObject("fade");
      if (!withFade) return;
      go->SetTag("fade_start");
      auto* a = go->AddComponent<Animator>();
      // Black plays once for `delay` seconds and is left at its end without a condition.
      // Fade_start loops, so a late look still finds it playing.
      a->AddState({"Black", delay, 1, false});
      a->AddState({"Fade_start", 1, 1, true});
      a->AddTransition({"Black", "Fade_start", {}, true, 1, 0});
    };
  }
  FxLoaderView* view = nullptr;
};
}  // namespace

TEST_F(View, OverlayOnlyForAnotherLevelWithoutMenuOrEndInItsName) {
  struct Case {
    const char* name;
    bool overlay;
  };
  for (Case c : {Case{"desert", true}, Case{"menu", false}, Case{"main_menu", false}, Case{"level_end", false},
                 Case{"level", false} /* the scene already loaded: reloaded directly */}) {
    AddLevel(c.name, 0.1f);
    // The view outlives the scene loads, so what the previous case left has to be cleared.
    view->SetIsShow(false);
    FxLoaderView::LoadScene(w, c.name);
    EXPECT_EQ(view->isShow(), c.overlay) << c.name;
    EXPECT_TRUE(view->isStartHide) << c.name;
    w.Frame(0.02f);
    EXPECT_EQ(w.activeSceneName(), c.name);
    // Each case starts from "level"; otherwise the last one would not be a reload.
    w.LoadSceneNow("level");
  }
}

TEST_F(View, OverlayHiddenOnceTheLevelsOpeningFadeStarts) {
  AddLevel("desert", 1.2f);
  FxLoaderView::LoadScene(w, "desert");
  ASSERT_TRUE(view->isShow());
  Frames(50);  // 1 s: the fade has not started
  EXPECT_TRUE(view->isShow());
  Frames(50);
  EXPECT_FALSE(view->isShow());
  EXPECT_FALSE(view->isStartHide);
  view->SetIsShow(true);  // shown again meanwhile: hidden at the next look
  // 0.6 s covers the next look, which comes although isStartHide is already false.
  Frames(30);
  EXPECT_FALSE(view->isShow());

  AddLevel("canyon", 0, false);  // no "fade_start" object: the overlay stays
  FxLoaderView::LoadScene(w, "canyon");
  Frames(300);
  EXPECT_TRUE(view->isShow());
}
