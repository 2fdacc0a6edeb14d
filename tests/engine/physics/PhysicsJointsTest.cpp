// Joints hold a body to its connected body; clearing the connection,
// disabling or destroying the joint lets the body go.
#include <functional>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"

namespace physics_test {
namespace {

class PhysicsJoints : public PhysicsTest {
 public:
  Rigidbody* anchor = nullptr;
  Rigidbody* weight = nullptr;

  // A kinematic anchor at y = 10 and a weight hanging 1.5 below it.
  template <class J>
  J* Hang() {
    // The pointers are overwritten on each call, so a test that hangs a second pair has to destroy
    // the first pair before it does.
    anchor = Body(Box("Anchor", Vec3(0, 10, 0), Vec3(0.5f)));
    anchor->isKinematic = true;
    weight = Body(Sphere("Weight", Vec3(0, 8.5f, 0), 0.3f), 5);
    auto* j = weight->gameObject()->AddComponent<J>();
    j->anchor = Vec3(0, 1.5f, 0);  // at the anchor
    j->axis = Vec3(1, 0, 0);
    j->connectedBody = anchor;
    return j;
  }
  // Measured from the start height set in Hang, 8.5, so the two must change together. Positive
  // means the weight has sunk.
  float Drop() const { return 8.5f - weight->transform()->position().y; }
};

TEST_F(PhysicsJoints, EachJointHoldsItsBodyAndLetsGoWhenCleared) {
  struct Case {
    const char* name;
    // Hang is a template and returns a different type for each joint, so every case wraps its own
    // call and hands back the common Joint pointer.
    std::function<Joint*(PhysicsJoints&)> make;
  };
  const Case cases[] = {{"fixed", [](PhysicsJoints& t) { return t.Hang<FixedJoint>(); }},
                        {"hinge", [](PhysicsJoints& t) { return t.Hang<HingeJoint>(); }},
                        {"character", [](PhysicsJoints& t) { return t.Hang<CharacterJoint>(); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Joint* joint = c.make(*this);
    // 50 steps are one second; an unheld weight would have fallen about 4.9 by then.
    Steps(50);
    EXPECT_TRUE(joint->isConnected());
    EXPECT_NEAR(Drop(), 0.f, 0.05f) << "held where it hung";
    joint->SetConnectedBody(nullptr);
    // Half a second of free fall is about 1.2, well past the 0.5 asked for below.
    Steps(25);
    EXPECT_FALSE(joint->isConnected());
    EXPECT_GT(Drop(), 0.5f) << "let go: it falls";
    world.DestroyImmediate(anchor->gameObject());
    world.DestroyImmediate(weight->gameObject());
  }
}

TEST_F(PhysicsJoints, DestroyingTheJointOrTheConnectedBodyLetsGo) {
  Joint* joint = Hang<HingeJoint>();
  Steps(10);
  world.Destroy(joint);
  Steps(25);
  EXPECT_GT(Drop(), 0.5f);
  world.DestroyImmediate(weight->gameObject());
  world.DestroyImmediate(anchor->gameObject());

  // The first pair is gone, so this starts again from rest at 8.5 and Drop counts from zero.
  Hang<CharacterJoint>();
  Steps(10);
  // From here on the anchor pointer dangles; Drop reads only the weight.
  world.DestroyImmediate(anchor->gameObject());
  Steps(25);
  EXPECT_GT(Drop(), 0.5f) << "its connected body is gone";
}

TEST_F(PhysicsJoints, AHingeSwingsAboutItsAxis) {
  Joint* joint = Hang<HingeJoint>();
  Steps(5);
  weight->SetVelocity(Vec3(0, 0, 3));  // across the hinge axis (X)
  // 0.2 s at 3 units per second is at most about 0.6 of travel, less what gravity takes back on
  // the way up.
  Steps(10);
  Vec3 p = weight->transform()->position();
  EXPECT_GT(p.z, 0.2f) << "swings out";
  EXPECT_NEAR(p.x, 0.f, 0.01f) << "not along the axis";
  // 1.5 is the distance between weight and anchor at the start, which the joint has to keep while
  // the weight swings.
  EXPECT_NEAR(Math::Distance(p, Vec3(0, 10, 0)), 1.5f, 0.05f) << "on its circle";
  EXPECT_TRUE(joint->isConnected());
}

TEST_F(PhysicsJoints, AJointWithoutABodyIsReported) {
  LogCapture log;
  GameObject* go = Object("Loose", Vec3(0));
  go->AddComponent<FixedJoint>();
  Steps(3);
  // Three steps ran, yet exactly one message is expected: the fault is reported once, not at every
  // step.
  EXPECT_EQ(
      log.Texts(LogLevel::Error),
      std::vector<std::string>{"[Physics] FixedJoint of [Loose]: needs a Rigidbody on its object; the joint "
                               "holds nothing"});
}

TEST_F(PhysicsJoints, AnOverloadedJointBreaksAndIsDestroyed) {
  Joint* joint = Hang<FixedJoint>();
  joint->breakForce = 20;  // the 5 kg weight pulls with 49 N
  // The Ref turns false once the joint is destroyed, while the raw pointer would dangle, so only
  // the Ref is looked at after stepping.
  Ref<Joint> ref(joint);
  Steps(5);
  EXPECT_FALSE(ref);
  Steps(25);
  EXPECT_GT(Drop(), 0.5f);
}

}  // namespace
}  // namespace physics_test
