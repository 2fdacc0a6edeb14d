/*
 * Runs tweens and sequences in a world stepped by fixed frames, and checks values, callbacks and
 * handles after given frame counts. A tween call returns a handle whose settings are chained, and
 * the world's frames then move the target. The first part fades a canvas group's alpha, and the
 * second moves UI elements and chains tweens on a sequence timeline. With the default step of 0.1
 * s, a duration converts directly into frames, so 0.5 s takes five.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

class TweenTest : public ::testing::Test {
 protected:
  World world;
  // Uses world, so it has to be declared after it: members are initialized in declaration order.
  // Alpha starts at 0, which the fades below take as their start value.
  CanvasGroup* group = [this] {
    GameObject* go = world.CreateGameObject("Panel");
    auto* g = go->AddComponent<CanvasGroup>();
    g->SetAlpha(0);
    return g;
  }();
  void Step(int frames = 1, float dt = 0.1f) {
    for (int i = 0; i < frames; ++i) world.Frame(dt);
  }
};

TEST_F(TweenTest, EasesReachTheirCurveAtHalfTimeAndEndExactly) {
  struct Case {
    Ease ease;
    float half;
  };
  // Values at t = 0.5. InCubic gives 0.5^3 = 0.125 and OutCubic mirrors it to 0.875; OutQuart
  // gives 1 - 0.5^4 = 0.9375; the default, OutQuad, gives 1 - 0.5^2 = 0.75.
  const Case cases[] = {
      {Ease::Linear, 0.5f},      {Ease::InCubic, 0.125f}, {Ease::OutCubic, 0.875f}, {Ease::InOutCubic, 0.5f},
      {Ease::OutQuart, 0.9375f}, {kDefaultEase, 0.75f},   {Ease::InQuad, 0.25f},    {Ease::InOutQuart, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    group->SetAlpha(0);
    TweenAlpha(group, 1, 0.4f).SetEase(c.ease);
    // Two frames of 0.1 s are half of the 0.4 s duration.
    Step(2);
    EXPECT_NEAR(group->alpha(), c.half, 1e-5f);
    Step(2);
    // Compared exactly, unlike the halfway value: a finished tween must land on its target without
    // rounding error.
    EXPECT_EQ(group->alpha(), 1.f);
    EXPECT_EQ(Evaluate(c.ease, 0.f), 0.f);
    EXPECT_EQ(Evaluate(c.ease, 1.f), 1.f);
  }
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

TEST_F(TweenTest, DelayThenDurationWithStartAndCompletionCallbacks) {
  std::vector<std::string> log;
  TweenAlpha(group, 1, 0.5f)
      .SetDelay(0.2f)
      .SetEase(Ease::Linear)
      .OnStart([&] { log.push_back("start@" + std::to_string(world.time().frameCount)); })
      .OnComplete([&] { log.push_back("done@" + std::to_string(world.time().frameCount)); });
  std::vector<float> alphas;
  for (int i = 0; i < 8; ++i) {
    Step();
    alphas.push_back(group->alpha());
  }
  // The 0.2 s delay uses up frames 1 and 2, and the start callback comes in frame 2 with alpha
  // still 0. Each later frame adds 0.1 / 0.5 = 0.2, which reaches 1 in frame 7.
  const std::vector<float> expect = {0, 0, 0.2f, 0.4f, 0.6f, 0.8f, 1, 1};
  for (size_t i = 0; i < expect.size(); ++i) EXPECT_NEAR(alphas[i], expect[i], 1e-5f) << "frame " << i + 1;
  EXPECT_EQ(log, (std::vector<std::string>{"start@2", "done@7"}));
}

TEST_F(TweenTest, StartsFromWhereTheValueStandsWhenTheDelayEnds) {
  TweenAlpha(group, 0, 0.2f).SetDelay(0.1f).SetEase(Ease::Linear);
  group->SetAlpha(1);  // changed before the tween starts
  Step();              // the delay ends: start value 1 is read
  Step();
  // Halfway from 1 to 0. Had the start value been read when the tween was made, it would run from
  // 0 to 0 and alpha would be 0 here.
  EXPECT_NEAR(group->alpha(), 0.5f, 1e-5f);
}

TEST_F(TweenTest, UnscaledTweenRunsWhileTheGameIsPaused) {
  world.time().timeScale = 0;
  Tween scaled = TweenAlpha(group, 1, 0.3f);
  GameObject* other = world.CreateGameObject("Menu");
  auto* menu = other->AddComponent<CanvasGroup>();
  menu->SetAlpha(0);
  bool done = false;
  TweenAlpha(menu, 1, 0.3f).SetUnscaled().OnComplete([&] { done = true; });
  Step(3);
  EXPECT_EQ(group->alpha(), 0.f);
  // A time scale of 0 holds the scaled tween back without ending it, so it could still go on
  // later.
  EXPECT_TRUE(scaled.IsActive());
  EXPECT_EQ(menu->alpha(), 1.f);
  EXPECT_TRUE(done);
}

TEST_F(TweenTest, KillStopsWhereItStandsOrJumpsToTheEnd) {
  int completions = 0;
  Tween t = TweenAlpha(group, 1, 0.4f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
  Step(2);
  t.Kill();
  Step(5);
  // Two of four frames had run, so alpha stays at the linear halfway value, and a plain kill does
  // not call the completion callback.
  EXPECT_NEAR(group->alpha(), 0.5f, 1e-5f);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(t.IsActive());

  Tween u = TweenAlpha(group, 0, 1).OnComplete([&] { ++completions; });
  // Passing true sets the end value and calls the completion callback inside the call, without
  // waiting for a frame.
  u.Kill(true);
  EXPECT_EQ(group->alpha(), 0.f);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(u.IsComplete());
}

TEST_F(TweenTest, TweenDiesQuietlyWithItsTarget) {
  bool done = false;
  Tween t = TweenAlpha(group, 1, 0.3f).OnComplete([&] { done = true; });
  Step();
  // The tween must neither touch the destroyed group nor report completion, and the system has to
  // drop its entry as well.
  world.Destroy(group->gameObject());
  Step(5);
  EXPECT_FALSE(done);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(world.System<TweenSystem>().activeCount(), 0u);
}

TEST_F(TweenTest, MissingTargetGivesAnEmptyHandleAndAnError) {
  LogCapture log;
  // The chained setters and Kill have to accept an empty handle. The callback fails the test if
  // Kill(true) still runs it.
  Tween t = TweenAlpha(nullptr, 1, 0.5f).SetDelay(1).OnComplete([] { FAIL(); });
  t.Kill(true);
  EXPECT_FALSE(t);
  EXPECT_FALSE(t.IsActive());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[TweenAlpha] the tween's target is missing"));
  // An end value that is not a number is refused in the same way as a missing target.
  Tween nan = TweenAlpha(group, std::nanf(""), 0.5f);
  EXPECT_FALSE(nan);
}

TEST_F(TweenTest, ZeroDurationEndsInTheFrameItStarts) {
  bool done = false;
  TweenAlpha(group, 1, 0).OnComplete([&] { done = true; });
  Step();
  EXPECT_EQ(group->alpha(), 1.f);
  EXPECT_TRUE(done);
}

TEST_F(TweenTest, ChainedTweenStartsWhenThePreviousCompletes) {
  // Like a menu: the options fade completes, then the next screen fades in.
  GameObject* nextGo = world.CreateGameObject("Next");
  auto* next = nextGo->AddComponent<CanvasGroup>();
  next->SetAlpha(0);
  int doneFrame = 0;
  // The second tween is created inside the first one's completion callback, while the system is in
  // the middle of a frame.
  TweenAlpha(group, 1, 0.2f).OnComplete([&] {
    TweenAlpha(next, 1, 0.3f).SetEase(Ease::Linear).OnComplete([&] {
      doneFrame = static_cast<int>(world.time().frameCount);
    });
  });
  Step(2);  // first completes in frame 2
  EXPECT_EQ(group->alpha(), 1.f);
  EXPECT_EQ(next->alpha(), 0.f);
  Step();
  // Made during frame 2, the second tween gets none of that frame's time. Frame 3 is its first of
  // three steps, so it ends in frame 5.
  EXPECT_NEAR(next->alpha(), 1.f / 3, 1e-5f);
  Step(2);
  EXPECT_EQ(doneFrame, 5);
}

// Starts a timed wait and a tween of equal length in the same Update, in frame 3, and records the
// frame in which each ends. Zero means not ended yet.
class WaitAndTween : public Behaviour {
 public:
  uint64_t waitDone = 0, tweenDone = 0;
  void Update() override {
    if (world()->time().frameCount != 3) return;
    StartCoroutine(Wait());
    TweenAlpha(GetComponent<CanvasGroup>(), 1, 0.5f).OnComplete([this] {
      tweenDone = world()->time().frameCount;
    });
  }
  Co Wait() {
    co_await Seconds(0.5);
    waitDone = world()->time().frameCount;
  }
};

TEST_F(TweenTest, EndsInTheSameFrameAsAnEqualTimedWait) {
  auto* b = group->gameObject()->AddComponent<WaitAndTween>();
  // 0.5 s at 0.02 s per frame is about 25 frames, so 60 leave ample room after the start in frame
  // 3.
  for (int i = 0; i < 60; ++i) world.Frame(0.02f);  // float steps that do not add up exactly
  EXPECT_NE(b->waitDone, 0u);
  EXPECT_EQ(b->tweenDone, b->waitDone);
}

TEST_F(TweenTest, KillTweensOfATarget) {
  TweenAlpha(group, 1, 1);
  TweenAlpha(group, 0.5f, 1).SetDelay(2);
  // The count includes the tween that is still waiting out its delay.
  EXPECT_EQ(KillTweens(group), 2);
  // Two seconds would have been enough for the first tween to finish, so alpha staying at 0 shows
  // that it was stopped.
  Step(20);
  EXPECT_EQ(group->alpha(), 0.f);
}

// --- UI moves and sequences ---------------------------------------------------------

class MoveTest : public TweenTest {
 protected:
  // The base fixture is built first, so world is ready when this runs.
  GameObject* canvas = [this] {
    GameObject* go = world.CreateGameObject("Canvas");
    go->AddComponent<RectTransform>();
    go->AddComponent<Canvas>();
    return go;
  }();
  // Every element made here is a child of the same canvas, so their anchored positions can be
  // compared directly.
  RectTransform* MakeRect(const char* name, Vec2 pos) {
    GameObject* go = world.CreateGameObject(name, canvas->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchoredPosition(pos);
    return rt;
  }
};

TEST_F(MoveTest, AnchoredMovesChangeOnlyTheirAxis) {
  RectTransform* button = MakeRect("Guns", {-170, 40});
  TweenAnchorX(button, 0, 0.5f);
  RectTransform* coins = MakeRect("Coins", {7, 0});
  TweenAnchorY(coins, 100, 0.5f).SetEase(Ease::OutCubic);
  Step(5);
  EXPECT_EQ(button->anchoredPosition(), Vec2(0, 40));
  EXPECT_EQ(coins->anchoredPosition(), Vec2(7, 100));
}

TEST_F(MoveTest, PositionMovesAUiElementOnTheScreenAndAPlainObjectInTheWorld) {
  RectTransform* banner = MakeRect("Banner", {0, 0});
  RectTransform* show = MakeRect("posShow", {200, -100});
  // The target position is worked out once, in this call. Since both elements share a parent,
  // reaching it gives the banner the same anchored position as the other element.
  TweenPosition(banner->transform(), RectTransform::PositionOf(*show->transform()), 0.5f);
  GameObject* prop = world.CreateGameObject("Prop");
  TweenPosition(prop->transform(), {1, 2, 3}, 0.5f);
  Step(5);
  EXPECT_NEAR(banner->anchoredPosition().x, 200, 1e-3f);
  EXPECT_NEAR(banner->anchoredPosition().y, -100, 1e-3f);
  EXPECT_EQ(prop->transform()->position(), Vec3(1, 2, 3));
}

TEST_F(MoveTest, SequenceShowsWaitsAndHidesABanner) {
  RectTransform* banner = MakeRect("Banner", {0, -300});
  std::vector<std::string> log;
  Sequence seq = NewSequence(world);
  // The hide is created while y is still -300, but it takes its start value when its own turn
  // comes, so it runs from 0.
  seq.Append(TweenAnchorY(banner, 0, 0.5f).SetEase(Ease::Linear))
      .AppendCallback([&] { log.push_back("shown"); })
      .Append(TweenAnchorY(banner, -300, 0.5f).SetDelay(2).SetEase(Ease::Linear));
  seq.OnComplete([&] { log.push_back("hidden"); });
  // 0.5 s for the show, plus a 2 s delay and 0.5 s for the hide; a tween's delay takes up room on
  // the timeline.
  EXPECT_FLOAT_EQ(seq.Duration(), 3);
  Step(5);
  EXPECT_NEAR(banner->anchoredPosition().y, 0, 1e-3f);
  EXPECT_EQ(log, (std::vector<std::string>{"shown"}));
  Step(20);  // 2.5 s: the hide has just started
  EXPECT_NEAR(banner->anchoredPosition().y, 0, 1e-3f);
  Step(3);
  // 0.3 s into the 0.5 s hide is 60 percent of the way from 0 to -300.
  EXPECT_NEAR(banner->anchoredPosition().y, -180, 1e-3f);
  Step(2);
  EXPECT_NEAR(banner->anchoredPosition().y, -300, 1e-3f);
  EXPECT_EQ(log, (std::vector<std::string>{"shown", "hidden"}));
}

TEST_F(MoveTest, JoinAndInsertRunBesideTheTimeline) {
  RectTransform* a = MakeRect("A", {0, 0});
  RectTransform* b = MakeRect("B", {0, 0});
  Sequence seq = NewSequence(world);
  // Join starts together with the tween appended before it, while Insert uses a time counted from
  // the start of the sequence. Both X moves therefore end at 0.2 s, and the Y move runs from 0.5
  // to 0.6 s.
  seq.Append(TweenAnchorX(a, 10, 0.2f))
      .Join(TweenAnchorX(b, 20, 0.2f))
      .Insert(0.5f, TweenAnchorY(a, 5, 0.1f));
  Step(2);
  EXPECT_EQ(a->anchoredPosition(), Vec2(10, 0));
  EXPECT_EQ(b->anchoredPosition(), Vec2(20, 0));
  Step(4);
  EXPECT_EQ(a->anchoredPosition(), Vec2(10, 5));
  // Six frames make 0.6 s, the end of the inserted tween, which lies beyond the appended part and
  // so decides when the sequence finishes.
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(MoveTest, AStartedTweenCannotJoinASequence) {
  RectTransform* a = MakeRect("A", {0, 0});
  Tween t = TweenAnchorX(a, 10, 1);
  // One frame is enough to start the tween; without it, Append would accept it.
  Step();
  LogCapture log;
  NewSequence(world).Append(t);
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "[Sequence] only a tween that has not started can be placed in a sequence"));
  Step(10);
  EXPECT_EQ(a->anchoredPosition().x, 10.f);  // it went on by itself
}

}  // namespace
}  // namespace engine
