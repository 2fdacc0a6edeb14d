// Trigger callbacks: enter, stay every step, exit; both sides; stable order.
#include <cstring>
#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

// Writes "<step> <event> <self> <other>" for each callback.
std::vector<std::string>* gJournal = nullptr;
int gStep = 0;

class TriggerRecorder : public Behaviour {
 public:
  void OnTriggerEnter(Collider* other) override { Note("Enter", other); }
  void OnTriggerStay(Collider* other) override { Note("Stay", other); }
  void OnTriggerExit(Collider* other) override { Note("Exit", other); }

 private:
  void Note(const char* what, Collider* other) {
    if (gJournal)
      gJournal->push_back(std::to_string(gStep) + " " + what + " " + name() + " " + other->name());
  }
};

// Removes the recorder beside it, at once, and crushes whatever named "A" enters.
class Crusher : public Behaviour {
 public:
  void OnTriggerEnter(Collider* other) override {
    if (auto* r = GetComponent<TriggerRecorder>()) world()->DestroyImmediate(r);
    if (other->name() == "A") world()->DestroyImmediate(other->gameObject());
  }
};

class PhysicsTriggers : public PhysicsTest {
 public:
  std::vector<std::string> journal;
  PhysicsTriggers() { gJournal = &journal; }
  ~PhysicsTriggers() override { gJournal = nullptr; }

  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      ++gStep;
      Steps(1);
    }
  }
  // A body sliding along +X at `speed` without gravity.
  Rigidbody* Mover(const std::string& name, const Vec3& pos, float speed) {
    SphereCollider* s = Sphere(name, pos, 0.5f);
    s->gameObject()->AddComponent<TriggerRecorder>();
    Rigidbody* rb = Body(s);
    rb->useGravity = false;
    rb->SetVelocity(Vec3(speed, 0, 0));
    return rb;
  }
  std::vector<std::string> Take() {
    auto out = journal;
    journal.clear();
    return out;
  }
};

TEST_F(PhysicsTriggers, EnterStayEveryStepThenExitOnBothSides) {
  gStep = 0;
  BoxCollider* zone = Box("Zone", Vec3(0), Vec3(1), 0, true);
  zone->gameObject()->AddComponent<TriggerRecorder>();
  // Starts 2.0 away (touching at 1.0), moves 0.5 per step.
  Mover("Ball", Vec3(-2, 0, 0), 25);
  Step(1);  // ball centre at -2 during the step's test
  EXPECT_TRUE(Take().empty());
  Step(2);  // at -1.5, then -1.0 (touching)
  EXPECT_EQ(Take(), (std::vector<std::string>{"3 Enter Zone Ball", "3 Enter Ball Zone", "3 Stay Zone Ball",
                                              "3 Stay Ball Zone"}));
  Step(3);  // -0.5, 0, 0.5
  EXPECT_EQ(Take().size(), 6u) << "Stay on both sides every step";
  Step(1);  // 1.0: still touching
  Step(1);  // 1.5: gone
  EXPECT_EQ(Take(), (std::vector<std::string>{"7 Stay Zone Ball", "7 Stay Ball Zone", "8 Exit Zone Ball",
                                              "8 Exit Ball Zone"}));
  Step(3);
  EXPECT_TRUE(Take().empty());
}

TEST_F(PhysicsTriggers, PairsAreDeliveredInSerialOrder) {
  gStep = 0;
  // Serials: zoneB < zoneA < ball; delivery follows serials, not names or places.
  BoxCollider* zoneB = Box("ZoneB", Vec3(0, 0, 0), Vec3(1), 0, true);
  BoxCollider* zoneA = Box("ZoneA", Vec3(0, 0, 0.2f), Vec3(1), 0, true);
  zoneA->gameObject()->AddComponent<TriggerRecorder>();
  zoneB->gameObject()->AddComponent<TriggerRecorder>();
  Mover("Ball", Vec3(0, 0, 0), 0);
  Step(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"1 Enter ZoneB Ball", "1 Enter Ball ZoneB", "1 Stay ZoneB Ball",
                                              "1 Stay Ball ZoneB", "1 Enter ZoneA Ball", "1 Enter Ball ZoneA",
                                              "1 Stay ZoneA Ball", "1 Stay Ball ZoneA"}));
}

TEST_F(PhysicsTriggers, TriggersOnABodyReportToTheBodyAndIgnoreItsOwnShapes) {
  gStep = 0;
  Box("Wall", Vec3(3, 0, 0), Vec3(1), 10);
  GameObject* car = Object("Car", Vec3(0));
  car->AddComponent<TriggerRecorder>();
  Rigidbody* rb = car->AddComponent<Rigidbody>();
  rb->useGravity = false;
  car->AddComponent<BoxCollider>();  // the car's solid body
  GameObject* sensor = Object("Sensor", Vec3(1, 0, 0), 0, car->transform());
  auto* box = sensor->AddComponent<BoxCollider>();
  box->SetIsTrigger(true);
  sensor->AddComponent<TriggerRecorder>();
  Step(1);
  EXPECT_TRUE(Take().empty()) << "the sensor does not see its own body";
  rb->SetVelocity(Vec3(30, 0, 0));  // 0.6 per step; the sensor is 1.0 short of the wall
  Step(4);
  std::vector<std::string> got = Take();
  ASSERT_FALSE(got.empty());
  EXPECT_NE(std::find(got.begin(), got.end(), "4 Enter Sensor Wall"), got.end());
  EXPECT_NE(std::find(got.begin(), got.end(), "4 Enter Car Wall"), got.end())
      << "the body's object hears too";
}

TEST_F(PhysicsTriggers, DisablingOrDestroyingEndsTheOverlapSafely) {
  gStep = 0;
  BoxCollider* zone = Box("Zone", Vec3(0), Vec3(1), 0, true);
  zone->gameObject()->AddComponent<TriggerRecorder>();
  Rigidbody* a = Mover("A", Vec3(0), 0);
  Rigidbody* b = Mover("B", Vec3(0.2f, 0, 0), 0);
  Step(1);
  Take();
  a->GetComponent<Collider>()->SetEnabled(false);
  world.DestroyImmediate(b->gameObject());
  Step(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"2 Exit Zone A", "2 Exit A Zone"}))
      << "a disabled collider leaves; a destroyed one is simply gone";
  Step(2);
  EXPECT_TRUE(Take().empty());
}

TEST_F(PhysicsTriggers, CallbacksMayDestroyObjectsAtOnce) {
  gStep = 0;
  BoxCollider* zone = Box("Zone", Vec3(0), Vec3(1), 0, true);
  zone->gameObject()->AddComponent<Crusher>();
  zone->gameObject()->AddComponent<TriggerRecorder>();
  Mover("B", Vec3(0.1f, 0, 0), 0);  // B's pair comes first
  Mover("A", Vec3(0), 0);
  Step(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"1 Enter B Zone", "1 Stay B Zone"}))
      << "the removed recorder and the crushed A never hear";
  EXPECT_EQ(world.Find("A"), nullptr);
  Step(2);
  EXPECT_EQ(Take(), (std::vector<std::string>{"2 Stay B Zone", "3 Stay B Zone"}));
}

TEST_F(PhysicsTriggers, StaticTriggersDoNotSeeStaticScenery) {
  gStep = 0;
  BoxCollider* zone = Box("Zone", Vec3(0), Vec3(1), 0, true);
  zone->gameObject()->AddComponent<TriggerRecorder>();
  Box("Rock", Vec3(0.3f, 0, 0));
  Step(3);
  EXPECT_TRUE(Take().empty());
}

// A trigger pair no callback would reach skips Bullet's narrow phase but keeps
// its manifold, made and released when Bullet's would be: the solver meets
// the solid contacts in the same order, so a scene runs bit for bit as it
// does with every pair computed. Boxes, balls and capsules slide in a heap
// through unheard trigger zones of each shape, one with a trigger of its own.
TEST_F(PhysicsTriggers, UnheardTriggerPairsLeaveTheSimulationAsItWas) {
  struct Scene : PhysicsTest {
    void TestBody() override {}
    std::vector<Rigidbody*> bodies;
    void Build() {
      Ground();
      Box("ZoneBox", Vec3(2, 0.5f, 0), Vec3(1.5f, 1, 3), 0, true);
      Sphere("ZoneBall", Vec3(4, 0.3f, 0.4f), 0.8f, 0, true);
      auto* cap = Object("ZoneCapsule", Vec3(6, 0.5f, -0.3f))->AddComponent<CapsuleCollider>();
      cap->SetRadius(0.4f);
      cap->SetHeight(3);
      cap->SetDirection(2);
      cap->SetIsTrigger(true);
      for (int i = 0; i < 6; ++i) {
        Vec3 at(-1.f + 0.15f * static_cast<float>(i % 2), 0.5f + 0.9f * static_cast<float>(i), 0.1f * static_cast<float>(i % 3));
        Component* c = nullptr;
        if (i % 3 == 0) {
          c = Box("Crate" + std::to_string(i), at, Vec3(0.8f));
        } else if (i % 3 == 1) {
          c = Sphere("Ball" + std::to_string(i), at, 0.4f);
        } else {
          auto* k = Object("Pill" + std::to_string(i), at)->AddComponent<CapsuleCollider>();
          k->SetRadius(0.3f);
          k->SetHeight(1.2f);
          k->SetDirection(i % 2 == 0 ? 0 : 2);
          c = k;
        }
        Rigidbody* rb = Body(c);
        rb->SetVelocity(Vec3(4, 0, 0.3f * static_cast<float>(i % 2)));
        rb->SetAngularVelocity(Vec3(0.5f, 1.f * static_cast<float>(i), 0));
        bodies.push_back(rb);
      }
      // A trigger riding on the first crate.
      GameObject* rider = Object("Rider", Vec3(0), 0, bodies[0]->transform());
      rider->transform()->SetLocalPosition(Vec3(0, 0.6f, 0));
      auto* t = rider->AddComponent<BoxCollider>();
      t->SetSize(Vec3(0.5f));
      t->SetIsTrigger(true);
    }
  };
  Scene quiet, computed;
  computed.physics.SetQuietTriggerPairs(false);
  quiet.Build();
  computed.Build();
  for (int step = 1; step <= 150; ++step) {
    quiet.Steps(1);
    computed.Steps(1);
    for (size_t i = 0; i < quiet.bodies.size(); ++i) {
      const Vec3 pa = quiet.bodies[i]->transform()->position(), pb = computed.bodies[i]->transform()->position();
      const Quat qa = quiet.bodies[i]->transform()->rotation(), qb = computed.bodies[i]->transform()->rotation();
      ASSERT_EQ(std::memcmp(&pa, &pb, sizeof(Vec3)), 0) << "body " << i << " step " << step;
      ASSERT_EQ(std::memcmp(&qa, &qb, sizeof(Quat)), 0) << "body " << i << " step " << step;
    }
    ASSERT_EQ(quiet.physics.Contacts().size(), computed.physics.Contacts().size()) << "step " << step;
  }
}

// An unheard pair that gains a listener is heard from the next step on. (A
// listener added while the overlap lasts hears it begin, as a new pair.)
TEST_F(PhysicsTriggers, AnUnheardPairIsHeardOnceItHasAListener) {
  gStep = 0;
  BoxCollider* zone = Box("Zone", Vec3(0), Vec3(2), 0, true);
  SphereCollider* ball = Sphere("Ball", Vec3(0.2f, 0, 0), 0.5f);
  Body(ball)->useGravity = false;
  Step(2);
  EXPECT_TRUE(Take().empty());
  zone->gameObject()->AddComponent<TriggerRecorder>();
  Step(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"3 Enter Zone Ball", "3 Stay Zone Ball"}));
  Step(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"4 Stay Zone Ball"}));
}

}  // namespace
}  // namespace physics_test
