/*
 * Exercises push streams: values and a completion enter a subject, pass through operators and
 * reach recorded callbacks. The first tests use bare subjects, and the later ones tie
 * subscriptions to scene objects and step a world frame by frame. Coroutines are also turned into
 * streams, where the end of the sequence or its own observer calls produce the values. Most checks
 * compare a complete log, so a missing, extra or misplaced event fails the test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/rx/FromCoroutine.h"
#include "engine/rx/RxSystem.h"
#include "engine/rx/Subject.h"
#include "engine/rx/UiStreams.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"

namespace engine::rx {
namespace {

// Values and the completion go into one log, so their relative order is checked too. The callbacks
// capture this, so a recorder must stay in place for as long as a stream can still call it.
struct Recorder {
  std::vector<std::string> log;
  std::function<void(const int&)> Next() {
    return [this](const int& v) { log.push_back(std::to_string(v)); };
  }
  std::function<void()> Done() {
    return [this] { log.push_back("done"); };
  }
};

TEST(SubjectTest, DeliversInSubscriptionOrderAndCompletesOnce) {
  Subject<int> s;
  Recorder a, b;
  // The returned handle is dropped here and the observer still hears 1 and 2: letting go of a
  // stream subscription does not end it, only disposing does.
  s.Subscribe(a.Next(), a.Done());
  s.OnNext(1);
  s.Subscribe(b.Next(), b.Done());
  s.OnNext(2);
  s.OnCompleted();
  s.OnNext(3);  // after completion: nothing
  s.OnCompleted();
  EXPECT_EQ(a.log, (std::vector<std::string>{"1", "2", "done"}));
  EXPECT_EQ(b.log, (std::vector<std::string>{"2", "done"}));
  EXPECT_FALSE(s.HasObservers());
}

TEST(SubjectTest, LateSubscriberOfACompletedStreamGetsOnlyTheCompletion) {
  Subject<int> s;
  s.OnNext(7);
  s.OnCompleted();
  Recorder late;
  Subscription sub = s.Subscribe(late.Next(), late.Done());
  EXPECT_EQ(late.log, (std::vector<std::string>{"done"}));
  // The handle comes back already disposed, because the stream had ended before the subscription
  // was made.
  EXPECT_TRUE(sub.IsDisposed());
}

TEST(SubjectTest, DisposedSubscriberHearsNothingMore) {
  Subject<int> s;
  Recorder a, b;
  Subscription sa = s.Subscribe(a.Next(), a.Done());
  s.Subscribe(b.Next(), b.Done());
  s.OnNext(1);
  sa.Dispose();
  s.OnNext(2);
  s.OnCompleted();
  EXPECT_EQ(a.log, (std::vector<std::string>{"1"}));
  EXPECT_EQ(b.log, (std::vector<std::string>{"1", "2", "done"}));
}

TEST(SubjectTest, SubscriberMayDisposeItselfOrSubscribeOthersWhileCalled) {
  Subject<int> s;
  Recorder inner;
  // Declared before the call so that the handler can refer to it. The handler first runs in
  // OnNext, by which time the real handle has been assigned.
  Subscription self;
  int calls = 0;
  self = s.Subscribe([&](const int&) {
    ++calls;
    self.Dispose();
    s.Subscribe(inner.Next());  // hears from the next value on
  });
  s.OnNext(1);
  s.OnNext(2);
  EXPECT_EQ(calls, 1);
  // The inner observer joins while 1 is being delivered and must not receive that value. The outer
  // one is gone by the time 2 arrives, so only one inner observer is ever added.
  EXPECT_EQ(inner.log, (std::vector<std::string>{"2"}));
}

TEST(OperatorTest, WhereSelectAndTake) {
  Subject<int> s;
  Recorder r;
  s.AsObservable()
      .Where([](const int& v) { return v % 2 == 0; })
      .Select([](const int& v) { return v * 10; })
      .Take(2)
      .Subscribe(r.Next(), r.Done());
  // Of 1 to 6, the even values 2 and 4 become 20 and 40. The second one fills Take(2), which
  // completes the stream although the source never does, and 6 no longer gets through.
  for (int i = 1; i <= 6; ++i) s.OnNext(i);
  EXPECT_EQ(r.log, (std::vector<std::string>{"20", "40", "done"}));
  EXPECT_FALSE(s.HasObservers());  // Take let go of the source
}

TEST(OperatorTest, CompletionPassesThroughFiltersAndDisposingLetsGoOfTheSource) {
  Subject<int> s;
  Recorder r;
  s.AsObservable().Where([](const int&) { return false; }).Subscribe(r.Next(), r.Done());
  // Writes to the same recorder as the first subscription, so a value slipping through after
  // Dispose would show up as "1" in the log.
  Subscription gone = s.AsObservable().Where([](const int&) { return true; }).Subscribe(r.Next());
  gone.Dispose();
  s.OnNext(1);
  s.OnCompleted();
  EXPECT_EQ(r.log, (std::vector<std::string>{"done"}));
}

// --- scene objects ------------------------------------------------------------------

class RxSceneTest : public ::testing::Test {
 protected:
  World world;
  void Step(int frames = 1, float dt = 0.1f) {
    for (int i = 0; i < frames; ++i) world.Frame(dt);
  }
};

TEST_F(RxSceneTest, SubscriptionEndsWithItsSceneObject) {
  Subject<int> s;
  GameObject* screen = world.CreateGameObject("Screen");
  Recorder r;
  // AddTo binds the subscription to the object's life, so no handle has to be kept. After the
  // destroy and one frame, neither the 2 nor the completion is recorded.
  s.Subscribe(r.Next(), r.Done()).AddTo(screen);
  s.OnNext(1);
  world.Destroy(screen);
  Step();
  s.OnNext(2);
  s.OnCompleted();
  EXPECT_EQ(r.log, (std::vector<std::string>{"1"}));
}

TEST_F(RxSceneTest, DeadSubscriptionsAreReleasedEvenIfTheSourceStaysQuiet) {
  Subject<int> s;
  GameObject* screen = world.CreateGameObject("Screen");
  s.Subscribe([](const int&) {}).AddTo(screen);
  EXPECT_TRUE(s.HasObservers());
  world.Destroy(screen);
  // Nothing is emitted between the destroy and the checks, so the release has to come from the
  // world's frames and not from a delivery that finds a dead observer.
  Step(2);
  EXPECT_EQ(world.System<RxSystem>().trackedCount(), 0u);
  EXPECT_FALSE(s.HasObservers());
}

TEST_F(RxSceneTest, ButtonClicksAndSliderChanges) {
  GameObject* go = world.CreateGameObject("Menu");
  auto* button = go->AddComponent<Button>();
  GameObject* so = world.CreateGameObject("Volume");
  auto* slider = so->AddComponent<Slider>();
  bool loading = false;
  int loads = 0;
  Clicks(button)
      .Where([&](const Unit&) { return !loading; })
      .Subscribe([&](const Unit&) {
        loading = true;  // the menu button works once
        ++loads;
      })
      .AddTo(go);
  std::vector<float> volumes;
  ValueChanges(slider).Subscribe([&](const float& v) { volumes.push_back(v); }).AddTo(so);
  button->onClick().Invoke();
  button->onClick().Invoke();
  slider->SetValue(0.3f);
  // Setting the value it already holds gives no event, so three calls produce two entries.
  slider->SetValue(0.3f);
  slider->SetValue(0.8f);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(volumes, (std::vector<float>{0.3f, 0.8f}));
  // Disposing removes the listener from the element.
  size_t before = button->onClick().Count();
  Subscription s = Clicks(button).Subscribe([](const Unit&) {});
  EXPECT_EQ(button->onClick().Count(), before + 1);
  s.Dispose();
  EXPECT_EQ(button->onClick().Count(), before);
}

// Coroutine owner for the sequence tests. The public members let a test end the fade from outside
// and see how often its loop has run.
class Fader : public Behaviour {
 public:
  bool covered = false;
  int steps = 0;
  // Counts a step before each wait and ends only when it resumes and finds covered set.
  Co FadeOut() {
    while (!covered) {
      ++steps;
      co_await NextFrame();
    }
  }
  // Emits 0.25, 0.5 and 0.75 with a frame's wait after each, then 1 together with the completion.
  // These fractions are exact in binary, so the test can compare them with plain equality.
  Co Progress(Observer<float> obs, CancelToken token) {
    for (int i = 1; i <= 3 && !token.IsCancellationRequested(); ++i) {
      obs.OnNext(i / 4.f);
      co_await NextFrame();
    }
    // The loop also ends on cancellation, so the token is checked again to keep a cancelled run
    // from reporting 1 and completing.
    if (token.IsCancellationRequested()) co_return;
    obs.OnNext(1.f);
    obs.OnCompleted();
  }
};

TEST_F(RxSceneTest, SequenceAsAOneShotStreamEmitsOnceAndCompletes) {
  GameObject* go = world.CreateGameObject("Fade");
  auto* fader = go->AddComponent<Fader>();
  std::vector<std::string> log;
  // The lambda makes the coroutine when the stream is subscribed to. When the sequence returns,
  // the stream emits one Unit and then completes.
  FromCoroutine(fader, [fader] {
    return fader->FadeOut();
  }).Subscribe([&](const Unit&) { log.push_back("covered"); }, [&] { log.push_back("done"); });
  EXPECT_EQ(fader->steps, 1);  // started at once, up to its first wait
  Step(3);
  EXPECT_TRUE(log.empty());
  fader->covered = true;
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"covered", "done"}));
}

TEST_F(RxSceneTest, OneShotFadeServesLateSubscribersOnlyTheCompletion) {
  // A fade component: the first read starts the fade, later reads get the same stream.
  GameObject* go = world.CreateGameObject("Fade");
  auto* fader = go->AddComponent<Fader>();
  Subject<Fader*> onFadeOut;
  FromCoroutine(fader, [fader] { return fader->FadeOut(); })
      .Subscribe([](const Unit&) {},
                 [&] {
                   // The value has to go out before the completion, since a completed subject
                   // delivers nothing more.
                   onFadeOut.OnNext(fader);
                   onFadeOut.OnCompleted();
                 });
  std::vector<std::string> log;
  onFadeOut.Subscribe([&](Fader* const&) { log.push_back("early covered"); },
                      [&] { log.push_back("early done"); });
  fader->covered = true;
  Step();
  onFadeOut.Subscribe([&](Fader* const&) { log.push_back("late covered"); },
                      [&] { log.push_back("late done"); });
  EXPECT_EQ(log, (std::vector<std::string>{"early covered", "early done", "late done"}));
}

TEST_F(RxSceneTest, DisposingStopsTheSequenceAndDeactivationLeavesTheStreamOpen) {
  GameObject* go = world.CreateGameObject("Fade");
  auto* fader = go->AddComponent<Fader>();
  bool done = false;
  Subscription s = FromCoroutine(fader, [fader] {
                     return fader->FadeOut();
                   }).Subscribe([](const Unit&) {}, [&] { done = true; });
  Step(2);
  int steps = fader->steps;
  s.Dispose();
  Step(3);
  // The count taken before Dispose has not moved after three more frames, so the coroutine itself
  // stopped and not just its notifications.
  EXPECT_EQ(fader->steps, steps);

  FromCoroutine(fader, [fader] {
    return fader->FadeOut();
  }).Subscribe([](const Unit&) {}, [&] { done = true; });
  // Stopping the owner's sequences is not a normal end, so no completion is sent. Reactivating
  // does not resume them either: covered is true by then, yet done stays false.
  go->SetActive(false);  // the owner's sequences stop
  fader->covered = true;
  go->SetActive(true);
  Step(3);
  EXPECT_FALSE(done);
}

TEST_F(RxSceneTest, SequenceFeedingProgressValues) {
  GameObject* go = world.CreateGameObject("Loader");
  auto* fader = go->AddComponent<Fader>();
  std::vector<float> progress;
  bool done = false;
  FromCoroutine<float>(fader, [fader](Observer<float> o, CancelToken t) {
    return fader->Progress(o, t);
  }).Subscribe([&](const float& v) { progress.push_back(v); }, [&] { done = true; });
  Step(5);
  EXPECT_EQ(progress, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.f}));
  EXPECT_TRUE(done);
}

}  // namespace
}  // namespace engine::rx
