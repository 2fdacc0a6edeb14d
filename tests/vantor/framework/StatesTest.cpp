#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vantor/State/States.h"

using engine::BoolRoutine;
using Vantor::State::StateMethod;
using Vantor::State::States;

namespace {
// An entity whose states write what they do into a log.
struct Entity {
  std::vector<std::string> log;
  StateMethod next;       // what S hands over to
  StateMethod nextAfter;  // a second SetState before S ends
  int sSteps = 0;         // how many true pauses S makes before it ends
  bool sPausesFalse = false;
  std::unique_ptr<States> states;

  BoolRoutine StS() {
    log.push_back("S0");
    for (int i = 0; i < sSteps; ++i) {
      co_yield true;
      log.push_back("S" + std::to_string(i + 1));
    }
    if (next) states->SetState(next);
    if (nextAfter) states->SetState(nextAfter);
    if (sPausesFalse) co_yield false;
  }
  BoolRoutine StT() {
    for (int i = 0;; ++i) {
      log.push_back("T" + std::to_string(i));
      co_yield true;
    }
  }
  BoolRoutine StU() {
    log.push_back("U");
    co_yield true;
  }
  StateMethod S() { return StateMethod(this, &Entity::StS); }
  StateMethod T() { return StateMethod(this, &Entity::StT); }
  StateMethod U() { return StateMethod(this, &Entity::StU); }
};

// A base entity whose state the derived one overrides.
struct BaseEntity {
  virtual ~BaseEntity() = default;
  virtual BoolRoutine StIdle() { co_yield true; }
  BoolRoutine StOther() { co_yield true; }
  StateMethod Idle() { return StateMethod(this, &BaseEntity::StIdle); }
};
struct DerivedEntity : BaseEntity {
  BoolRoutine StIdle() override { co_yield false; }
  StateMethod IdleHere() { return StateMethod(this, &DerivedEntity::StIdle); }
};
}  // namespace

TEST(States, CreatedInFirstStateWhichRunsAtFirstUpdate) {
  Entity e;
  e.states = std::make_unique<States>(e.S());
  EXPECT_TRUE(*e.states == e.S());
  EXPECT_TRUE(e.log.empty());
  e.sSteps = 1;
  e.states->Update();
  EXPECT_EQ(e.log, std::vector<std::string>{"S0"});
}

TEST(States, HandOverTakesEffectInTheSameUpdateAndRunsNextFrame) {
  Entity e;
  e.next = e.T();
  e.states = std::make_unique<States>(e.S());
  e.states->Update();  // S runs and ends, handing over to T
  EXPECT_TRUE(*e.states == e.T());
  EXPECT_EQ(e.log, std::vector<std::string>{"S0"});
  e.states->Update();
  EXPECT_EQ(e.log, (std::vector<std::string>{"S0", "T0"}));
}

TEST(States, LastPendingStateWins) {
  Entity e;
  e.next = e.T();
  e.nextAfter = e.U();
  e.states = std::make_unique<States>(e.S());
  e.states->Update();
  e.states->Update();
  EXPECT_EQ(e.log, (std::vector<std::string>{"S0", "U"}));
}

TEST(States, PauseWithFalseAndNothingPendingLeavesTheMachineIdle) {
  Entity e;
  e.sPausesFalse = true;
  e.states = std::make_unique<States>(e.S());
  e.states->Update();
  EXPECT_TRUE(e.states->isIdle());
  EXPECT_TRUE(*e.states != e.S());
  EXPECT_TRUE(*e.states != StateMethod());
  e.states->Update();  // nothing runs
  EXPECT_EQ(e.log.size(), 1u);
  e.states->SetState(e.T());  // starts at once while idle
  EXPECT_TRUE(*e.states == e.T());
  e.states->Update();
  EXPECT_EQ(e.log.back(), "T0");
}

// A pending switch is cancelled by setting none; a routine that pauses with
// false while a state is pending hands over to it (it does not go idle).
TEST(States, NoneCancelsAPendingSwitchAndAFalsePauseTakesThePendingState) {
  {
    Entity e;
    e.sSteps = 2;
    e.states = std::make_unique<States>(e.S());
    e.states->Update();
    e.states->SetState(e.T());          // an event handler asks for T
    e.states->SetState(StateMethod());  // and takes it back
    e.states->Update();
    e.states->Update();  // S ends with nothing pending: idle, T never ran
    EXPECT_TRUE(e.states->isIdle());
    EXPECT_EQ(e.log, (std::vector<std::string>{"S0", "S1", "S2"}));
  }
  {
    Entity e;
    e.sPausesFalse = true;
    e.states = std::make_unique<States>(e.S());
    e.states->SetState(e.U());  // pending while S runs
    e.states->Update();         // S pauses with false: U takes over
    EXPECT_FALSE(e.states->isIdle());
    EXPECT_TRUE(*e.states == e.U());
    e.states->Update();
    EXPECT_EQ(e.log.back(), "U");
  }
}

TEST(States, RoutineThatKeepsPausingTrueNeverHandsOver) {
  Entity e;
  e.states = std::make_unique<States>(e.T());
  for (int i = 0; i < 3; ++i) {
    e.states->SetState(e.U());  // an event handler asking for another state
    e.states->Update();
  }
  EXPECT_TRUE(*e.states == e.T());
  EXPECT_EQ(e.log, (std::vector<std::string>{"T0", "T1", "T2"}));
}

TEST(States, ComparisonsByBinding) {
  Entity a, b;
  EXPECT_TRUE(a.S() == a.S());
  EXPECT_FALSE(a.S() == b.S());  // another object
  EXPECT_FALSE(a.S() == a.T());  // another member
  EXPECT_FALSE(StateMethod() == StateMethod());
  a.states = std::make_unique<States>(a.T());
  b.states = std::make_unique<States>(b.T());
  EXPECT_FALSE(*a.states == *b.states);
  EXPECT_TRUE(*a.states == *a.states);
  EXPECT_TRUE(*a.states != StateMethod());
}

TEST(States, AnOverriddenStateIsTheSameStateWhicheverClassNamesIt) {
  DerivedEntity d, other;
  EXPECT_TRUE(d.Idle() == d.IdleHere());  // named through the base and the derived class
  EXPECT_FALSE(d.Idle() == other.IdleHere());
  EXPECT_FALSE(d.IdleHere() == StateMethod(static_cast<BaseEntity*>(&d), &BaseEntity::StOther));
  States s(d.IdleHere());
  EXPECT_TRUE(s == d.Idle());
}
