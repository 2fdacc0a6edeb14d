// A car body on four wheel colliders: it accelerates, brakes to a stop,
// turns, slides on slippery tyres, and its rpm matches the rolling speed.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/WheelCollider.h"

namespace physics_test {
namespace {

// Drives a simulated car on wheel colliders and compares its motion with simple mechanics, then
// tests the wheel's ray and its search for a body. Most tests call Settle, set torque or steering
// through the helpers, run Steps and read the body's velocity, heading or position back. The
// fixture's car and wheels are shared by those helpers and are null until BuildCar has run, so it
// must come first. Fifty steps make one second. The hierarchy test at the end uses no fixture and
// builds a new world for each case.
constexpr float kRadius = 0.35f;

class PhysicsWheels : public PhysicsTest {
 public:
  // Overwritten by each BuildCar call and not cleared when the objects are destroyed, so it
  // dangles between a teardown and the next build.
  Rigidbody* car = nullptr;
  // The index order is relied on: Steer writes 0 and 1, the front pair, and Drive writes 2 and 3,
  // the rear pair.
  WheelCollider* wheels[4] = {};  // FL, FR, RL, RR

  // The places are offsets from the root, added to `at` because Object is given world positions
  // here. The default height of 1 leaves the wheels clear of a ground at 0: they reach 0.3 + 0.35
  // = 0.65 below the root, so the car drops 0.35 before they touch.
  void BuildCar(const Vec3& at = Vec3(0, 1, 0)) {
    GameObject* root = Object("Car", at, 9);
    auto* body = root->AddComponent<BoxCollider>();
    body->SetSize(Vec3(1.8f, 0.5f, 4.f));
    // Lifts the box so that its underside is 0.4 - 0.25 = 0.15 above the root. At rest the root is
    // near 0.58, so the wheels carry the car and the box stays off the ground.
    body->SetCenter(Vec3(0, 0.4f, 0));
    car = root->AddComponent<Rigidbody>();
    car->mass = 1000;
    // Below both the root and the box, which keeps the car from tipping over easily in turns and
    // under hard braking.
    car->SetCenterOfMass(Vec3(0, -0.2f, 0));
    const char* names[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    const Vec3 places[] = {{-0.9f, 0, 1.5f}, {0.9f, 0, 1.5f}, {-0.9f, 0, -1.5f}, {0.9f, 0, -1.5f}};
    for (int i = 0; i < 4; ++i) {
      GameObject* w = Object(names[i], at + places[i], 12, root->transform());
      wheels[i] = w->AddComponent<WheelCollider>();
      wheels[i]->radius = kRadius;
      wheels[i]->suspensionDistance = 0.3f;
    }
  }
  // Sets the torque of each rear wheel, so the car gets twice the value. It stays set until the
  // next call; a test that wants to coast or brake calls Drive(0) first.
  void Drive(float torque) { wheels[2]->motorTorque = wheels[3]->motorTorque = torque; }
  void Brake(float torque) {
    for (auto* w : wheels) w->brakeTorque = torque;
  }
  void Steer(float deg) { wheels[0]->steerAngle = wheels[1]->steerAngle = deg; }
  // Measured along the car's own axis, not the world's, so it stays meaningful after a turn and is
  // negative in reverse.
  float ForwardSpeed() const { return Math::Dot(car->Velocity(), car->transform()->forward()); }
  float SidewaysSpeed() const { return Math::Dot(car->Velocity(), car->transform()->right()); }
  /// Heading about +Y in degrees (positive turns +Z towards +X).
  float Heading() const {
    Vec3 f = car->transform()->forward();
    // Taking x before z makes +Z zero: a forward of (0, 0, 1) gives 0 and (1, 0, 0) gives 90. The
    // result wraps at 180 degrees.
    return std::atan2(f.x, f.z) * Math::Rad2Deg;
  }
  // The two seconds of steps let the drop and the spring's bounce die out, so that what a test
  // measures next comes from its own inputs.
  void Settle() {
    Ground(1000);
    BuildCar();
    Steps(100);
  }
};

TEST_F(PhysicsWheels, TheCarRestsOnItsSuspension) {
  Settle();
  for (auto* w : wheels) EXPECT_TRUE(w->isGrounded());
  EXPECT_NEAR(car->Velocity().y, 0.f, 0.02f);
  // Load per wheel m g / 4 = 2452 N compresses the 35000 N/m spring by 0.07.
  WheelHit hit;
  ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
  EXPECT_NEAR(hit.force, 2452.f, 60.f);
  Vec3 pos;
  Quat rot;
  wheels[0]->GetWorldPose(pos, rot);
  // The root rests at about 0.35 + 0.3 - 0.07 = 0.58: radius plus suspension travel less
  // compression. The wheel hangs 0.23 below it, which puts its centre back at 0.35.
  EXPECT_NEAR(pos.y, kRadius, 0.01f) << "the wheel centre sits one radius above the ground";
  EXPECT_NEAR(Math::Angle(car->transform()->up(), Math::Up), 0.f, 0.5f);
}

TEST_F(PhysicsWheels, MotorTorqueAcceleratesTheCarStraightAhead) {
  Settle();
  Drive(400);
  Steps(50);
  float after1 = ForwardSpeed();
  Steps(100);
  float after3 = ForwardSpeed();
  // Two wheels at 400 push with about 800 / 0.35 = 2286 N, or 2.3 m/s² for 1000 kg. Without losses
  // that is 2.3 m/s after one second, 6.9 after three, and some 10 m covered, so the bounds here
  // leave only modest room for losses.
  EXPECT_GT(after1, 2.f);
  EXPECT_GT(after3, after1 + 4.f) << "keeps accelerating";
  EXPECT_LT(std::fabs(SidewaysSpeed()), 0.05f);
  EXPECT_LT(std::fabs(Heading()), 0.5f);
  EXPECT_GT(car->transform()->position().z, 8.f);
  Drive(-600);
  // Eight seconds, because the car must first lose its forward speed before it can gain any
  // backwards.
  Steps(400);
  EXPECT_LT(ForwardSpeed(), -2.f) << "negative torque drives backwards";
}

TEST_F(PhysicsWheels, RpmMatchesTheRollingSpeed) {
  Settle();
  Drive(400);
  Steps(150);
  Drive(0);
  // Half a second of coasting lets the driven wheels lose the slip that torque gives them; under
  // power they would turn faster than the road passes.
  Steps(25);
  float speed = ForwardSpeed();
  ASSERT_GT(speed, 5.f);
  for (auto* w : wheels) {
    // Turns per minute times the circumference, over 60, gives metres per second. At 10 m/s a 0.35
    // wheel turns at about 273 rpm.
    float rolling = w->rpm() * 2.f * Math::PI * kRadius / 60.f;
    EXPECT_NEAR(rolling, speed, 0.02f * speed) << w->name();
  }
  // The car's speedometer formula: r x 44/7 x rpm x 60 / 1000 km/h.
  float kmh = kRadius * 6.285714f * wheels[0]->rpm() * 60.f / 1000.f;
  // 44/7 stands in for 2 pi and is only 0.04% too large, well inside the 3% allowed. The factor
  // 3.6 turns m/s into km/h.
  EXPECT_NEAR(kmh, speed * 3.6f, 0.03f * speed * 3.6f);
}

TEST_F(PhysicsWheels, BrakeTorqueStopsTheCarAndHoldsIt) {
  Settle();
  Drive(400);
  Steps(150);
  ASSERT_GT(ForwardSpeed(), 5.f);
  Drive(0);
  Brake(3000);
  int steps = 0;
  // The cap of 500 steps ends the loop if the car never stops, so the test fails at the check
  // below instead of hanging.
  while (ForwardSpeed() > 0.02f && steps < 500) {
    Steps(1);
    ++steps;
  }
  EXPECT_LT(steps, 250) << "stops within 5 s";
  float z = car->transform()->position().z;
  Steps(100);
  EXPECT_NEAR(car->transform()->position().z, z, 0.05f) << "and stays stopped";
  for (auto* w : wheels) EXPECT_NEAR(w->rpm(), 0.f, 1.f);
}

TEST_F(PhysicsWheels, SteeringTurnsTheCarAndSlipperyTyresSlide) {
  struct Turn {
    float heading;  // where the car points, degrees
    float path;     // where it goes, degrees
    float slide;    // largest sideways speed of the body, m/s
  };
  // Into a turn with grip, then on with the given sideways stiffness.
  auto turn = [&](float sideStiffness) {
    Settle();
    Drive(400);
    Steps(150);
    Drive(100);
    Steer(15);
    Steps(25);
    // Changed only after half a second of steering, so both runs enter the turn with the same grip
    // and the same speed.
    for (auto* w : wheels) w->sidewaysFriction.stiffness = sideStiffness;
    float slide = 0;
    for (int i = 0; i < 50; ++i) {
      Steps(1);
      slide = std::max(slide, std::fabs(SidewaysSpeed()));
    }
    Vec3 v = car->Velocity();
    // Must be read before the objects below are destroyed, since Heading uses the car. The path is
    // the same angle as the heading, taken from the velocity instead of the forward axis.
    Turn t{Heading(), std::atan2(v.x, v.z) * Math::Rad2Deg, slide};
    for (auto* w : wheels) world.DestroyImmediate(w->gameObject());
    world.DestroyImmediate(car->gameObject());
    // The next Settle lays its own ground; without this a second one would lie in the same place.
    world.DestroyImmediate(world.Find("Ground"));
    return t;
  };
  Turn grip = turn(1.f);
  EXPECT_GT(grip.heading, 20.f) << "a positive steer angle turns towards +X";
  EXPECT_NEAR(grip.path, grip.heading, 5.f) << "with grip the car goes where it points";
  Turn ice = turn(0.05f);
  EXPECT_LT(ice.path, grip.path * 0.6f) << "slippery tyres slide on instead of turning";
  EXPECT_GT(ice.slide, grip.slide * 2.f) << "the body slides sideways";
  EXPECT_GT(ice.heading - ice.path, 5.f) << "it points further round than it goes";
}

TEST_F(PhysicsWheels, AirborneWheelsSpinFreelyAndTestsMaySetRpm) {
  BuildCar(Vec3(0, 50, 0));
  car->useGravity = false;
  Steps(2);
  for (auto* w : wheels) EXPECT_FALSE(w->isGrounded());
  WheelHit hit;
  EXPECT_FALSE(wheels[0]->GetGroundHit(hit));
  Vec3 pos;
  Quat rot;
  wheels[0]->GetWorldPose(pos, rot);
  // With gravity off the root stays at 50, and with no ground to push back the wheel hangs the
  // whole 0.3 below it, at 49.7.
  EXPECT_NEAR(pos.y, 50.f - 0.3f, 1e-3f) << "hangs at full suspension";
  wheels[0]->SetRpm(250);
  EXPECT_FLOAT_EQ(wheels[0]->rpm(), 250.f);
  wheels[2]->motorTorque = 100;
  Steps(10);
  EXPECT_GT(wheels[2]->rpm(), 100.f);
  EXPECT_NEAR(car->Velocity().z, 0.f, 1e-4f) << "no ground, no drive";
}

// The desert's ground is one box far longer and wider than it is thick.
BoxCollider* LongGround(PhysicsTest& t) { return t.Box("Ground", Vec3(0, -0.5f, 400), Vec3(120, 1, 1100)); }

TEST_F(PhysicsWheels, ProbesMeetALongThinGroundWhereItIs) {
  BoxCollider* ground = LongGround(*this);
  // No step runs in this test, so the new box is synced by hand before rays are cast at it.
  physics.SyncTransforms();
  struct Probe {
    std::string what;
    Vec3 origin, dir;
    float length;
    float distance;  // < 0: no hit
  };
  std::vector<Probe> probes;
  // A wheel at rest or on its springs, along the whole road and across it.
  for (float z = -90; z < 890; z += 37.3f)
    for (float x : {-13.1f, 0.f, 2.6f, 44.f})
      for (float y : {0.69f, 0.64f, 0.55f, 0.4f, 0.05f})
        probes.push_back({"down at " + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z),
                          Vec3(x, y, z), -Math::Up, 0.7f, y});
  // Tilted 0.3 rad from straight down. From a height of 0.6 the ray needs 0.6 / cos 0.3 = 0.628 to
  // reach the ground, still within its length of 0.7.
  const Vec3 rolled = Math::Normalized(Vec3(std::sin(0.3f), -std::cos(0.3f), 0));
  // Falls 0.01 for each 1 forward, so from 0.005 up it lands about 0.5 away. Nearly parallel to a
  // very long face, it shows small errors in the distance clearly.
  const Vec3 grazing = Math::Normalized(Vec3(0.02f, -0.01f, 1));
  probes.insert(probes.end(), {
                                  {"a rolled car's probe", Vec3(3, 0.6f, 120), rolled, 0.7f, 0.6f / std::cos(0.3f)},
                                  {"grazing", Vec3(-2, 0.005f, 300), grazing, 1.f, 0.005f / 0.01f * 1.0002f},
                                  {"parallel just above", Vec3(-2, 0.001f, 300), Math::Forward, 5.f, -1},
                                  {"ending just short", Vec3(1, 0.71f, 500), -Math::Up, 0.7f, -1},
                                  // The wheel's top in the ground: the suspension is fully compressed.
                                  {"starting within the margin", Vec3(1, -0.02f, 500), -Math::Up, 0.7f, 0},
                                  {"starting deep inside", Vec3(1, -0.3f, 200), -Math::Up, 0.7f, 0},
                                  {"starting inside, heading out", Vec3(1, -0.02f, 500), Math::Up, 0.7f, -1},
                              });
  int wrong = 0;
  for (const Probe& p : probes) {
    RaycastHit hit;
    bool hitIt = physics.WheelRaycast(p.origin, p.dir, p.length, ~0, nullptr, hit);
    // A negative expected distance means no hit, so 0 still counts as one: it is the answer for a
    // wheel that starts inside the ground and points down.
    bool ok = hitIt == (p.distance >= 0);
    if (ok && hitIt) {
      // The point is checked against the ray at the reported distance, so the two must agree with
      // each other as well as with the expected value.
      ok = std::fabs(hit.distance - p.distance) < 1e-3f && hit.collider.get() == ground &&
           Math::Dot(hit.normal, Math::Up) > 0.9999f &&
           Math::Magnitude(hit.point - (p.origin + p.dir * hit.distance)) < 1e-4f;
    }
    if (!ok) {
      ++wrong;
      ADD_FAILURE() << p.what << ": " << (hitIt ? "hit at " + std::to_string(hit.distance) + " normal " + std::to_string(hit.normal.x) + " " +
                                     std::to_string(hit.normal.y) + " " + std::to_string(hit.normal.z)
                               : "no hit")
                    << ", expected " << (p.distance >= 0 ? "a hit at " + std::to_string(p.distance) : "none");
    }
    // Hundreds of probes could fail for one cause; the run ends at the 21st failure to keep the
    // output readable.
    if (wrong > 20) break;
  }
}

// A wheel that loses the road for a step drops its load and grip; a car
// with its wheels on the road and no steering keeps its line.
TEST_F(PhysicsWheels, ACarDrivingTheLengthOfALongGroundKeepsEveryWheelOnItAndItsLine) {
  LongGround(*this);
  BuildCar(Vec3(0, 0.8f, -80));
  // The car starts at 0.8, with its wheels 0.15 off the ground. It has to land before lost wheel
  // contacts are counted.
  Steps(50);
  Drive(600);
  int lost = 0, steps = 0;
  for (; steps < 1000; ++steps) {
    Steps(1);
    // Counts wheel steps, up to 4000 in all, so a single wheel off the ground for a single step
    // fails the test.
    for (auto* w : wheels) lost += w->isGrounded() ? 0 : 1;
  }
  EXPECT_GT(car->transform()->position().z, 100.f) << "it drove";
  EXPECT_EQ(lost, 0) << "wheel steps off the ground of " << steps * 4;
  EXPECT_LT(std::fabs(Heading()), 0.05f);
  EXPECT_LT(std::fabs(car->transform()->position().x), 0.05f);
}

TEST_F(PhysicsWheels, FrictionCurveRisesToTheExtremumAndFallsToTheAsymptote) {
  // Slip and value at the peak, slip and value at the tail, then a stiffness that scales the
  // result: 1 x 2 = 2 at slip 0.4, and 0.5 x 2 = 1 from 0.8 on.
  WheelFrictionCurve c{0.4f, 1.f, 0.8f, 0.5f, 2.f};
  EXPECT_FLOAT_EQ(c.Evaluate(0), 0.f);
  EXPECT_FLOAT_EQ(c.Evaluate(0.4f), 2.f);
  // The sign of the slip is dropped, so the curve gives a magnitude only.
  EXPECT_FLOAT_EQ(c.Evaluate(-0.4f), 2.f);
  EXPECT_FLOAT_EQ(c.Evaluate(0.8f), 1.f);
  EXPECT_FLOAT_EQ(c.Evaluate(5.f), 1.f);
  // A straight line to the peak would give exactly 1 at half its slip; the curve must rise faster
  // than that.
  EXPECT_GT(c.Evaluate(0.2f), 1.f);
  EXPECT_LT(c.Evaluate(0.6f), 2.f);
  EXPECT_GT(c.Evaluate(0.6f), 1.f);
}

// A wheel keeps the body it found up its parents; after each change in the
// table its answer must be the one a fresh walk gives. The scene: Car (body)
// > Axle > Wheel, and a second body Other.
TEST(PhysicsWheelBody, TheKeptBodyFollowsEveryChangeOfTheHierarchyAndItsBodies) {
  struct Scene {
    World world;
    GameObject *car, *axle, *wheel, *other;
    WheelCollider* wc;
    Scene() {
      world.System<PhysicsWorld>();
      car = world.CreateGameObject("Car");
      car->AddComponent<Rigidbody>();
      axle = world.CreateGameObject("Axle", car->transform());
      wheel = world.CreateGameObject("Wheel", axle->transform());
      wc = wheel->AddComponent<WheelCollider>();
      other = world.CreateGameObject("Other");
      other->AddComponent<Rigidbody>();
    }
  };
  // The reference answer: the nearest body, starting at the wheel's own object, that is active and
  // enabled. It looks at one body per object, the one GetComponent returns, so a disabled first
  // body hides an enabled second and the walk goes on to the parent.
  auto walk = [](Component* c) -> Rigidbody* {
    for (Transform* t = c->transform(); t; t = t->parent())
      if (auto* rb = t->gameObject()->GetComponent<Rigidbody>())
        if (rb->isActiveAndEnabled()) return rb;
    return nullptr;
  };
  auto disabledBody = [](GameObject* go) {
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetEnabled(false);
    return rb;
  };
  const std::vector<std::pair<const char*, std::function<void(Scene&)>>> cases = {
      {"nothing changes", [](Scene&) {}},
      {"the body is disabled", [](Scene& s) { s.car->GetComponent<Rigidbody>()->SetEnabled(false); }},
      {"the body is disabled and enabled again",
       [](Scene& s) {
         s.car->GetComponent<Rigidbody>()->SetEnabled(false);
         s.car->GetComponent<Rigidbody>()->SetEnabled(true);
       }},
      {"the body is destroyed", [](Scene& s) { s.world.DestroyImmediate(s.car->GetComponent<Rigidbody>()); }},
      {"the body's object is deactivated", [](Scene& s) { s.car->SetActive(false); }},
      {"the axle gets a body", [](Scene& s) { s.axle->AddComponent<Rigidbody>(); }},
      {"the axle gets a disabled body", [&](Scene& s) { disabledBody(s.axle); }},
      {"the axle's disabled body hides a second one, which shows once the first goes",
       [&](Scene& s) {
         Rigidbody* first = disabledBody(s.axle);
         s.axle->AddComponent<Rigidbody>();
         // Asking in the middle of the change makes the wheel keep the car's body, so destroying
         // the first body has an outdated answer to replace.
         EXPECT_EQ(s.wc->attachedRigidbody(), s.car->GetComponent<Rigidbody>());
         s.world.DestroyImmediate(first);
       }},
      {"the wheel moves under the other body", [](Scene& s) { s.wheel->transform()->SetParent(s.other->transform()); }},
      {"the axle moves under the other body", [](Scene& s) { s.axle->transform()->SetParent(s.other->transform()); }},
      {"the axle becomes a root", [](Scene& s) { s.axle->transform()->SetParent(nullptr); }},
      {"a bodiless root gets a parent with a body",
       [](Scene& s) {
         s.axle->transform()->SetParent(nullptr);
         // Makes the wheel keep the answer "no body", which must be dropped as well when a parent
         // with a body arrives.
         EXPECT_EQ(s.wc->attachedRigidbody(), nullptr);
         s.axle->transform()->SetParent(s.other->transform());
       }},
      {"the body's object gets a parent with a body",
       [](Scene& s) { s.car->transform()->SetParent(s.other->transform()); }},
      {"a deep chain, then its top gets a body",
       [](Scene& s) {
         s.axle->transform()->SetParent(nullptr);
         Transform* below = s.axle->transform();
         for (int i = 0; i < 8; ++i) {
           GameObject* up = s.world.CreateGameObject("Link");
           below->SetParent(up->transform());
           below = up->transform();
         }
         // Again keeps "no body" first. The body then appears nine levels above the axle's child,
         // on an object that was not there when the scene was built.
         EXPECT_EQ(s.wc->attachedRigidbody(), nullptr);
         below->gameObject()->AddComponent<Rigidbody>();
       }},
      {"the axle is destroyed with the wheel's old parent cut loose",
       [](Scene& s) {
         // Moves the wheel out first, so that it outlives the axle and can still be asked
         // afterwards.
         s.wheel->transform()->SetParent(s.car->transform());
         s.world.DestroyImmediate(s.axle);
       }},
  };
  for (const auto& [name, change] : cases) {
    SCOPED_TRACE(name);
    Scene s;
    ASSERT_EQ(s.wc->attachedRigidbody(), s.car->GetComponent<Rigidbody>());
    // Asked twice before the change so that a kept answer is in place; a first lookup after the
    // change would prove nothing about dropping it.
    ASSERT_EQ(s.wc->attachedRigidbody(), s.car->GetComponent<Rigidbody>()) << "kept";
    change(s);
    EXPECT_EQ(s.wc->attachedRigidbody(), walk(s.wc));
    // The first question after the change may walk afresh; this one checks the answer kept from
    // it.
    EXPECT_EQ(s.wc->attachedRigidbody(), walk(s.wc)) << "kept";
  }
}

}  // namespace
}  // namespace physics_test
