// The autopilot's swerve from dangers on the car's line.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "vantor/Game/DevAids/Autopilot.h"
#include "vantor/Game/Enemy/Zombie/Big/ZombieBigEnemy.h"
#include "vantor/MsgEvtAnswer.h"
#include "vantor/Game/Fx/FxKillTriger.h"

using Vantor::Game::DevAids::Autopilot;
using Hold = Autopilot::Hold;
using engine::World;

// Room on each side is what the side rays see; the default margins apply
// (threatAhead 16, threatMargin 1.5, sideMargin 3.5: 7 m of room to swerve).
TEST(Autopilot, DodgeTurnsAwayFromADangerOnItsLineWhenThereIsRoom) {
  struct Case {
    const char* name;
    Autopilot::Threat threat;
    float left, right;
    Hold want;
  };
  const Case cases[] = {
      {"right of the line: turn left", {10, 1, 2}, 20, 20, Hold::Left},
      {"left of the line: turn right", {10, -1, 2}, 20, 20, Hold::Right},
      {"dead ahead: left", {10, 0, 2}, 20, 20, Hold::Left},
      {"beside the line, clear of it", {10, 4, 2}, 20, 20, Hold::None},
      {"behind", {-3, 0, 2}, 20, 20, Hold::None},
      {"too far ahead yet", {30, 0, 2}, 20, 20, Hold::None},
      {"no room away, on the line: pass it on the other side", {10, 1, 2}, 3, 20, Hold::Right},
      {"no room away, at the edge of the line: keep on", {10, 2.5f, 2}, 3, 20, Hold::None},
      {"no room either way", {10, 0.5f, 2}, 3, 3, Hold::None},
  };
  World world;
  auto* pilot = world.CreateGameObject("pilot")->AddComponent<Autopilot>();
  for (const Case& c : cases) EXPECT_EQ(pilot->Dodge(c.threat, c.left, c.right), c.want) << c.name;
}

// A kill zone counts with the width of its trigger box; one off the line or
// behind the car does not count, and the nearer of two is the one avoided.
TEST(Autopilot, KillZonesAheadAreThreatsAsWideAsTheirBox) {
  World world;
  auto* pilot = world.CreateGameObject("pilot")->AddComponent<Autopilot>();
  auto zone = [&](engine::Vec3 at, engine::Vec3 size) {
    auto* go = world.CreateGameObject("zone");
    go->transform()->SetPosition(at);
    go->AddComponent<engine::BoxCollider>()->SetSize(size);
    go->AddComponent<Vantor::Game::Fx::FxKillTriger>();
  };
  const engine::Vec3 at(0, 0, 0), fwd(0, 0, 1);
  EXPECT_FALSE(pilot->NearestThreat(at, fwd));
  zone({6, 0, 12}, {2, 1, 2});  // 6 m to the right, 1 m wide each side: clear
  zone({0, 0, -5}, {4, 1, 4});  // behind
  EXPECT_FALSE(pilot->NearestThreat(at, fwd));
  zone({6, 0, 14}, {10, 1, 2});  // as far right, but 5 m wide each side: in the way
  auto t = pilot->NearestThreat(at, fwd);
  ASSERT_TRUE(t);
  EXPECT_FLOAT_EQ(t->ahead, 14);
  EXPECT_FLOAT_EQ(t->side, 6);
  EXPECT_FLOAT_EQ(t->radius, 5);
  zone({-1, 0, 9}, {2, 1, 2});
  t = pilot->NearestThreat(at, fwd);
  ASSERT_TRUE(t);
  EXPECT_FLOAT_EQ(t->ahead, 9);
  EXPECT_FLOAT_EQ(t->side, -1);
  // Facing along +X, every zone is behind the car or far to its side.
  EXPECT_FALSE(pilot->NearestThreat(at, {1, 0, 0}));
}

// With nothing to avoid, the car steers back onto the road's line: a car that
// swerved and kept its new heading used to drift into the kerb props and end
// stuck there. The road here starts at the origin and runs along +Z; +X is
// right. Defaults: it aims 25 m ahead on the line and lets 3 degrees pass.
TEST(Autopilot, KeepsToTheRoadsLineWhenNothingIsInTheWay) {
  struct Case {
    const char* name;
    engine::Vec3 at;
    float headingDeg;  // from +Z, positive to the right
    Hold want;
  };
  const Case cases[] = {
      {"on the line, along it", {0, 0, 50}, 0, Hold::None},
      {"on the line, a little off its heading", {0, 0, 50}, 2, Hold::None},
      {"on the line, heading right", {0, 0, 50}, 10, Hold::Left},
      {"on the line, heading left", {0, 0, 50}, -10, Hold::Right},
      {"right of the line, heading along it", {8, 0, 300}, 0, Hold::Left},
      {"left of the line, heading along it", {-8, 0, 300}, 0, Hold::Right},
      {"right of the line, already heading back", {8, 0, 300}, -17.7f, Hold::None},
      {"right of the line, turning back too hard", {8, 0, 300}, -40, Hold::Right},
  };
  World world;
  auto* pilot = world.CreateGameObject("pilot")->AddComponent<Autopilot>();
  EXPECT_EQ(pilot->KeepToRoad({8, 0, 10}, {0, 0, 1}), Hold::None) << "no road yet";
  pilot->SetRoad({0, 0, 0}, {0, 0, 1});
  for (const Case& c : cases) {
    const engine::Vec3 fwd = engine::Math::AngleAxis(c.headingDeg, engine::Math::Up) * engine::Vec3(0, 0, 1);
    EXPECT_EQ(pilot->KeepToRoad(c.at, fwd), c.want) << c.name;
  }
  // A road along +X: the same rules turned with it.
  pilot->SetRoad({100, 0, 0}, {1, 0, 0});
  EXPECT_EQ(pilot->KeepToRoad({150, 0, 0}, {1, 0, 0}), Hold::None);
  EXPECT_EQ(pilot->KeepToRoad({150, 0, -8}, {1, 0, 0}), Hold::Left) << "right of a road along +X is -Z";
}

// Steering back to the road's line is held off while a robot stands close
// ahead on that side: swerving past a robot and then turning back into it
// was how most robot kills happened once the car kept to the road.
TEST(Autopilot, DoesNotTurnBackTowardsARobotCloseAhead) {
  World world;
  auto* pilot = world.CreateGameObject("pilot")->AddComponent<Autopilot>();
  auto* robot = world.CreateGameObject("robot");
  robot->AddComponent<Vantor::Game::Enemy::Zombie::Big::ZombieBigEnemy>();
  const engine::Vec3 at(0, 0, 0), fwd(0, 0, 1);
  struct Case {
    const char* name;
    engine::Vec3 robotAt;
    Hold turn;
    bool held;
  };
  const Case cases[] = {
      {"ahead on the left, turning left", {-3, 0, 6}, Hold::Left, true},
      {"ahead on the left, turning right", {-3, 0, 6}, Hold::Right, false},
      {"ahead on the right, turning right", {4, 0, 12}, Hold::Right, true},
      {"on the line counts on the right", {0, 0, 5}, Hold::Right, true},
      {"behind", {-3, 0, -2}, Hold::Left, false},
      {"too far ahead", {-3, 0, 20}, Hold::Left, false},
      {"far to the side", {-9, 0, 6}, Hold::Left, false},
      {"no turn", {-3, 0, 6}, Hold::None, false},
  };
  for (const Case& c : cases) {
    robot->transform()->SetPosition(c.robotAt);
    EXPECT_EQ(pilot->RobotOnSide(at, fwd, c.turn), c.held) << c.name;
  }
  robot->transform()->SetPosition({-3, 0, 6});
  robot->GetComponent<Vantor::Game::Enemy::Zombie::Big::ZombieBigEnemy>()->SetEnabled(false);
  EXPECT_FALSE(pilot->RobotOnSide(at, fwd, Hold::Left)) << "a robot turned off (dead) is no danger";
}
