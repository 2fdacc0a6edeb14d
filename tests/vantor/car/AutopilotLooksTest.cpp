// The autopilot casts its looks only when their exact distances matter; its
// holds must be those of casting every look every frame.
#include <gtest/gtest.h>

#include "CarRig.h"
#include "engine/physics/PhysicsWorld.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/DevAids/Autopilot.h"

using namespace engine;
using Vantor::Game::DevAids::Autopilot;
using Hold = Autopilot::Hold;

namespace {

// Puts one small block at a time near the margin of one look, works out the hold from casting all
// five looks, and compares it with the pilot's hold after its own Update. No frame runs inside the
// loop, so the car keeps one pose and eye and fwd, taken once, serve every case.
TEST(AutopilotLooks, AWallJustInsideOrOutsideEachLooksMarginGivesTheHoldOfCastingEveryLook) {
  World w;
  cartest::CarRig rig(w);
  auto* pilot = w.CreateGameObject("pilot")->AddComponent<Autopilot>();
  auto& physics = w.System<PhysicsWorld>();
  w.Frame(0.02f);  // the car starts; the pilot takes the road's line from it
  ASSERT_FALSE(rig.car->IsDie());

  Transform* t = rig.car->transform();
  Vec3 fwd = t->forward();
  fwd.y = 0;
  fwd = Math::Normalized(fwd);
  const Vec3 eye = t->position() + Vec3(0, 0.6f, 0);
  auto dirAt = [&](float deg) { return Math::AngleAxis(deg, Math::Up) * fwd; };
  // What each look answers when cast (as the autopilot casts it).
  auto cast = [&](const Vec3& dir, bool sweep) {
    RaycastHit hit;
    bool got = sweep ? physics.SphereCast(eye, pilot->carRadius, dir, hit, pilot->lookAhead, pilot->layerMask,
                                          QueryTriggerInteraction::Ignore)
                     : physics.Raycast(eye, dir, hit, pilot->lookAhead, pilot->layerMask,
                                       QueryTriggerInteraction::Ignore);
    // A miss counts as lookAhead. Doubled for an open 70 degree look, it is beyond anything the 30
    // degree look can answer, so it never lowers the side's minimum.
    return got ? hit.distance : pilot->lookAhead;
  };
  auto expected = [&] {
    const float left = std::min(cast(dirAt(-30), false), cast(dirAt(-70), false) * 2.f);
    const float right = std::min(cast(dirAt(30), false), cast(dirAt(70), false) * 2.f);
    const Hold h = pilot->Decide(left, cast(fwd, true), right);
    return h != Hold::None ? h : pilot->KeepToRoad(t->position(), fwd);
  };

  struct Look {
    float deg, margin, reach;  // reach: from the look's distance to the block's centre
    int layer;
  };
  const float ahead = pilot->turnAhead, side = pilot->sideMargin;
  // The 70 degree looks are doubled before they are compared, so their margin is halved: a hit at
  // sideMargin * 0.5 counts as sideMargin. The swept look's reach adds carRadius because its
  // distance is that of the sphere's centre.
  const Look looks[] = {{0, ahead, pilot->carRadius + 0.15f, 10},
                        {-30, side, 0.15f, 13},
                        {-70, side * 0.5f, 0.15f, 10},
                        {30, side, 0.15f, 10},
                        {70, side * 0.5f, 0.15f, 13}};
  int turns = 0, cases = 0;
  for (const Look& l : looks)
    for (float off : {-0.05f, -0.01f, 0.01f, 0.05f, 0.12f, 0.4f}) {
      SCOPED_TRACE(testing::Message()
                   << "look at " << l.deg << " degrees, block " << off << " m past its margin");
      GameObject* block = rig.AddBlock(eye + dirAt(l.deg) * (l.margin + off + l.reach), Vec3(0.3f), l.layer);
      // With no frame between cases, physics must be told of the new block before the casts, and
      // of its removal below before the next case.
      physics.SyncTransforms();
      const Hold want = expected();
      pilot->Update();
      EXPECT_EQ(pilot->hold(), want);
      turns += want != Hold::None;
      ++cases;
      w.DestroyImmediate(block);
      physics.SyncTransforms();
    }
  EXPECT_GE(turns, 5) << "the table should hold turns as well as open roads (" << cases << " cases)";
  EXPECT_LT(turns, cases);
}

}  // namespace
