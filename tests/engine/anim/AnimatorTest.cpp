/*
 * Runs small state machines through whole World frames and checks the state name, bools and
 * normalized time that come out. Two helpers build transitions, one on a bool and one on an exit
 * time, and the fixture puts a ready panel machine on a live object. A test sets a bool, lets
 * frames run and then reads the state. Tests that need other states extend that machine or add a
 * second Animator to the same world.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

AnimatorTransition When(std::string from, std::string to, std::string param, bool value) {
  AnimatorTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  t.conditions.push_back({std::move(param), value});
  return t;
}

// The exit time is a fraction of the state's length, not seconds: 1 waits for the whole state, so
// a 0.5 s state is left after 0.5 s.
AnimatorTransition AtEnd(std::string from, std::string to, float exitTime = 1) {
  AnimatorTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  t.hasExitTime = true;
  t.exitTime = exitTime;
  return t;
}

// The pause panel's machine: Idle -show-> Showing (0.5 s) -> On -!show-> Hiding (0.5 s) -> Idle.
void BuildPanel(Animator& a) {
  a.AddParameter("show");
  // Idle has to be added first, because the machine starts in its first state. Idle and On can
  // have length 0 since only the bool leads out of them. Just the first element spells out
  // std::pair; the braces after it convert to that type.
  for (auto [name, length] : {std::pair{"Idle", 0.0f}, {"Showing", 0.5f}, {"On", 0.0f}, {"Hiding", 0.5f}})
    a.AddState({name, length, 1, false});
  a.AddTransition(When("Idle", "Showing", "show", true));
  a.AddTransition(AtEnd("Showing", "On"));
  a.AddTransition(When("On", "Hiding", "show", false));
  a.AddTransition(AtEnd("Hiding", "Idle"));
}

struct AnimatorFixture : ::testing::Test {
  World world;
  Animator* anim = nullptr;
  void SetUp() override {
    anim = world.CreateGameObject("panel")->AddComponent<Animator>();
    BuildPanel(*anim);
  }
  /// Frames until the state is reached; -1 when it is not within `limit`.
  int FramesUntil(const std::string& state, int limit = 100, float dt = 0.05f) {
    // A frame runs before each look at the name, so the result is at least 1 even when the machine
    // is already in the state.
    for (int i = 1; i <= limit; ++i) {
      world.Frame(dt);
      if (anim->GetCurrentStateName() == state) return i;
    }
    return -1;
  }
};

}  // namespace

TEST_F(AnimatorFixture, StartsInTheFirstStateAndFollowsTheBool) {
  EXPECT_EQ(anim->GetCurrentStateName(0), "Idle");
  world.Frame(0.05f);
  EXPECT_EQ(anim->GetCurrentStateName(), "Idle") << "no condition holds";

  anim->SetBool("show", true);
  EXPECT_TRUE(anim->GetBool("show"));
  world.Frame(0.05f);
  EXPECT_EQ(anim->GetCurrentStateName(), "Showing") << "the change is taken up in the same frame";
  EXPECT_EQ(FramesUntil("On"), 10) << "0.5 s at 0.05 s a frame";
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("On"));

  anim->SetBool("show", false);
  EXPECT_EQ(FramesUntil("Idle"), 11) << "one frame into Hiding, then its 0.5 s";
}

TEST_F(AnimatorFixture, UnscaledModeMovesWhileTimeIsStopped) {
  struct Case {
    AnimatorUpdateMode mode;
    bool reachesOn;
  } cases[] = {{AnimatorUpdateMode::Normal, false}, {AnimatorUpdateMode::UnscaledTime, true}};
  for (const Case& c : cases) {
    // Both cases share one Animator, so it is rebound to keep the first case's state and bool out
    // of the second.
    anim->Rebind();
    anim->SetUpdateMode(c.mode);
    world.time().timeScale = 0;  // the pause menu stops game time before its panel shows
    anim->SetBool("show", true);
    // 50 frames are 2.5 s, five times the length of Showing. A machine that stands still gives -1,
    // which makes the left side false.
    EXPECT_EQ(FramesUntil("On", 50) > 0, c.reachesOn);
    world.time().timeScale = 1;
  }
}

TEST_F(AnimatorFixture, ExitTimeBeforeTheEnd) {
  Animator* a = world.CreateGameObject("hatch")->AddComponent<Animator>();
  a->AddState({"Switch_gun_show", 1.0f, 1, false});
  a->AddState({"Switch_gun_show_idle", 0, 1, true});
  a->AddTransition(AtEnd("Switch_gun_show", "Switch_gun_show_idle", 0.75f));
  a->SetSpeed(0.5f);  // the whole machine at half speed: 0.75 s of motion takes 1.5 s
  int frames = 0;
  while (a->GetCurrentStateName() != "Switch_gun_show_idle" && frames < 100) {
    world.Frame(0.1f);
    ++frames;
  }
  // 1.5 s at 0.1 s a frame is 15; the loop's cap of 100 ends the test if the state is never
  // reached.
  EXPECT_EQ(frames, 15);
}

TEST_F(AnimatorFixture, TransitionDurationDelaysTheStateChange) {
  Animator* a = world.CreateGameObject("fade")->AddComponent<Animator>();
  a->AddParameter("out");
  a->AddState({"Idle", 1, 1, true});
  a->AddState({"On", 1, 1, false});
  AnimatorTransition t = When("Idle", "On", "out", true);
  t.duration = 0.25f;
  a->AddTransition(t);
  a->SetBool("out", true);
  // This frame only starts the blend. The next three add 0.1 s each, so it stands at 0.1, 0.2 and
  // then 0.3 s, which passes 0.25 s and makes On current.
  world.Frame(0.1f);
  EXPECT_TRUE(a->IsInTransition());
  EXPECT_EQ(a->GetCurrentStateName(), "Idle") << "the source stays current while blending";
  world.Frame(0.1f);
  world.Frame(0.1f);
  EXPECT_TRUE(a->IsInTransition()) << "0.2 s of 0.25 s blended";
  world.Frame(0.1f);
  EXPECT_FALSE(a->IsInTransition());
  EXPECT_EQ(a->GetCurrentStateName(), "On");
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.3f, 1e-5f)
      << "the target played during the blend";
}

TEST_F(AnimatorFixture, AnyStateAndListOrder) {
  anim->AddParameter("kill");
  anim->AddState({"Dead", 1, 1, false});
  // Idle to Showing was added earlier and its bool is set too, so list order alone would choose
  // Showing.
  anim->AddTransition(When("Any", "Dead", "kill", true));
  anim->SetBool("show", true);
  anim->SetBool("kill", true);
  world.Frame(0.05f);
  EXPECT_EQ(anim->GetCurrentStateName(), "Dead") << "transitions from Any are tried first";
  world.Frame(0.05f);
  EXPECT_EQ(anim->GetCurrentStateName(), "Dead");
  // The kill bool is still set, so the condition from Any holds again while Dead is current.
  // Entering anew would put the time back to 0; 0.05 s of a 1 s state shows that it ran on.
  EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo().normalizedTime, 0.05f, 1e-5f)
      << "not re-entered every frame";
}

TEST_F(AnimatorFixture, ReEnablingStartsOver) {
  anim->SetBool("show", true);
  // Brings the machine away from its first state with the bool set, so both checks below have
  // something to reset.
  FramesUntil("On");
  anim->gameObject()->SetActive(false);
  anim->gameObject()->SetActive(true);
  EXPECT_EQ(anim->GetCurrentStateName(), "Idle");
  EXPECT_FALSE(anim->GetBool("show"));
}

TEST_F(AnimatorFixture, BadDataIsReportedAndIgnored) {
  LogCapture log;
  Animator* a = world.CreateGameObject("broken")->AddComponent<Animator>();
  a->AddParameter("show");
  a->AddState({"A", 0.1f, 1, false});
  a->AddState({"B", 0.1f, 1, false});
  // The next four transitions are each broken in one way. With show set below, one that was
  // wrongly accepted could carry the machine out of A.
  a->AddTransition(When("A", "Nowhere", "show", true));
  a->AddTransition(When("Somewhere", "B", "show", true));
  a->AddTransition(When("A", "B", "missing", true));
  AnimatorTransition bare;
  bare.from = "A";
  bare.to = "B";
  a->AddTransition(bare);
  a->SetDefaultState("Start");
  a->SetBool("show", true);
  a->SetBool("hide", true);
  EXPECT_FALSE(a->GetBool("hide"));
  for (int i = 0; i < 10; ++i) world.Frame(0.05f);
  EXPECT_EQ(a->GetCurrentStateName(), "A");
  EXPECT_EQ(a->GetCurrentStateName(1), "") << "one layer only";
  EXPECT_EQ(log.Texts(LogLevel::Error),
            (std::vector<std::string>{
                "[Animator] broken: transitions[0] enters unknown state \"Nowhere\"; it is ignored",
                "[Animator] broken: transitions[1] leaves unknown state \"Somewhere\"; it is ignored",
                "[Animator] broken: transitions[2] tests unknown parameter \"missing\"; it is ignored",
                "[Animator] broken: transitions[3] has neither a condition nor an exit time; it is ignored",
                "[Animator] broken: unknown default state \"Start\"; the first state is used",
            }));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Animator.SetBool] broken: no parameter named \"hide\""));

  // The capture still holds the five errors from above, which would fail the check for repeats.
  log.Clear();
  a->AddTransition(When("A", "B", "show", true));
  world.Frame(0.05f);
  EXPECT_EQ(a->GetCurrentStateName(), "B") << "a good transition added later works";
  EXPECT_TRUE(log.Texts(LogLevel::Error).empty()) << "faults already reported are not repeated";
}

TEST(Animator, CopiesOfATemplateRunTheirOwnMachine) {
  World world;
  GameObject* tpl = world.CreateTemplate("gun");
  BuildPanel(*tpl->AddComponent<Animator>());
  Animator* a = world.Instantiate(*tpl)->GetComponent<Animator>();
  Animator* b = world.Instantiate(*tpl)->GetComponent<Animator>();
  // Only one copy's bool is set; state shared through the template would move the other copy too.
  a->SetBool("show", true);
  world.Frame(0.05f);
  EXPECT_EQ(a->GetCurrentStateName(), "Showing");
  EXPECT_EQ(b->GetCurrentStateName(), "Idle");
}
