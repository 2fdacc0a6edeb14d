// Physics queries and steps.
//
// Queries: 1,000 raycasts and 100 sphere overlaps (one physics step's worth
// for the game's bullets, zombies and pickups) in a scene of 500 colliders,
// made through the engine layer and made directly on Bullet in the same run;
// BM_QueryOverhead reports the layer's extra time as overhead_pct.
// Steps: a four-wheel car driving into 100 capsule bodies, time per step.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"

using namespace engine;

namespace {

constexpr int kColliders = 500;
constexpr int kRays = 1000;
constexpr int kOverlaps = 100;
constexpr float kRayLength = 60;
constexpr float kOverlapRadius = 2;
// Every layer the scene uses, so both sides find the same things.
constexpr int kMask = (1 << 0) | (1 << 8) | (1 << 10) | (1 << 13);

// A small fixed generator: the same scene and queries in every run.
struct Lcg {
  uint32_t s = 12345;
  float Next() {
    // The multiplication wraps at 32 bits, which is well defined for unsigned values. From the
    // seed 12345 the first state is 87628868.
    s = s * 1664525u + 1013904223u;
    // The top 24 bits divided by 2^24 give a value from 0 up to but not including 1, and 24 bits
    // fit a float exactly. The first state gives 342300 / 16777216, about 0.0204, which Range(-50,
    // 50) would turn into about -47.96.
    return static_cast<float>(s >> 8) / 16777216.f;
  }
  float Range(float a, float b) { return a + (b - a) * Next(); }
};

// Holds one set of colliders and queries, which Engine() and Bullet() both run through, so their
// counts can be compared. All random values come from a single generator in sequence, so an added
// or removed draw changes everything drawn after it.
struct QueryScene {
  World world;
  PhysicsWorld& physics = world.System<PhysicsWorld>();
  std::vector<Vec3> rayFrom, rayDir, overlapAt;

  QueryScene() {
    Lcg r;
    const int layers[] = {0, 8, 10, 13};
    for (int i = 0; i < kColliders; ++i) {
      GameObject* go = world.CreateGameObject("c");
      // Layers repeat every 4 colliders and shapes every 3, so 12 in a row cover each pairing
      // once: number 5 is a capsule on layer 8.
      go->SetLayer(layers[i % 4]);
      go->transform()->SetPosition(Vec3(r.Range(-50, 50), r.Range(0, 3), r.Range(-50, 50)));
      switch (i % 3) {
        case 0:
          go->AddComponent<BoxCollider>()->SetSize(
              Vec3(r.Range(0.5f, 3), r.Range(0.5f, 3), r.Range(0.5f, 3)));
          break;
        case 1:
          go->AddComponent<SphereCollider>()->SetRadius(r.Range(0.3f, 1.5f));
          break;
        default:
          go->AddComponent<CapsuleCollider>()->SetHeight(1.8f);
          break;
      }
    }
    // Must follow the last collider, since Bullet() goes to the native world directly and makes no
    // sync call of its own.
    physics.SyncTransforms();
    for (int i = 0; i < kRays; ++i) {
      rayFrom.emplace_back(r.Range(-50, 50), 0.85f, r.Range(-50, 50));
      // The small y range keeps most rays close to level. Unit length matters because Bullet()
      // multiplies the direction by kRayLength to get the end point.
      rayDir.push_back(Math::Normalized(Vec3(r.Range(-1, 1), r.Range(-0.1f, 0.1f), r.Range(-1, 1))));
    }
    for (int i = 0; i < kOverlaps; ++i) overlapAt.emplace_back(r.Range(-50, 50), 1, r.Range(-50, 50));
  }

  // Adds one for each ray that hits and the number of colliders for each overlap, so 700 hits and
  // 250 overlapped colliders would give 950.
  int Engine() {
    int found = 0;
    RaycastHit hit;
    for (int i = 0; i < kRays; ++i)
      found += physics.Raycast(rayFrom[static_cast<size_t>(i)], rayDir[static_cast<size_t>(i)], hit,
                               kRayLength, kMask);
    for (const Vec3& c : overlapAt)
      found += static_cast<int>(physics.OverlapSphere(c, kOverlapRadius, kMask).size());
    return found;
  }

  // Gathers the objects touched by a probe. Bullet calls it per contact point, so one object can
  // be listed several times, and the caller removes the repeats.
  struct Collect : btCollisionWorld::ContactResultCallback {
    std::vector<const btCollisionObject*> found;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
      // A positive distance means the shapes are still apart, so only touching or penetrating
      // contacts count.
      if (cp.getDistance() <= 0) found.push_back(w1->getCollisionObject());
      (void)w0;
      return 0;
    }
  };

  // Makes the same queries as Engine() without the layer and counts them the same way, so equal
  // totals are expected.
  int Bullet() {
    auto* dyn = static_cast<btDiscreteDynamicsWorld*>(physics.nativeWorld());
    int found = 0;
    for (int i = 0; i < kRays; ++i) {
      // Bullet takes two end points where the layer takes a direction and a length.
      Vec3 a = rayFrom[static_cast<size_t>(i)], b = a + rayDir[static_cast<size_t>(i)] * kRayLength;
      btVector3 from(a.x, a.y, a.z), to(b.x, b.y, b.z);
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
      // No layer filter is set, because the scene's colliders use only layers 0, 8, 10 and 13, all
      // of them in kMask.
      dyn->rayTest(from, to, cb);
      found += cb.hasHit();
    }
    btSphereShape sphere(kOverlapRadius);
    for (const Vec3& c : overlapAt) {
      // The probe is never added to the world, so it can live on the stack. It only points to the
      // sphere, which has to outlive it.
      btCollisionObject probe;
      probe.setCollisionShape(&sphere);
      probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z)));
      Collect cb;
      dyn->contactTest(&probe, cb);
      // std::unique drops only neighbouring repeats, so the list is sorted first: B, A, B becomes
      // A, B, B and counts as 2.
      std::sort(cb.found.begin(), cb.found.end());
      found += static_cast<int>(std::unique(cb.found.begin(), cb.found.end()) - cb.found.begin());
    }
    return found;
  }
};

// Built on the first call and then shared by the query benchmarks. They call it before their timed
// loops, which keeps the construction out of the measurements.
QueryScene& Scene() {
  static QueryScene s;
  return s;
}

void BM_QueriesEngine(benchmark::State& state) {
  QueryScene& s = Scene();
  for (auto _ : state) benchmark::DoNotOptimize(s.Engine());
  // Each iteration counts as 1,100 items, so the reported rate is queries per second.
  state.SetItemsProcessed(state.iterations() * (kRays + kOverlaps));
}
BENCHMARK(BM_QueriesEngine)->Unit(benchmark::kMicrosecond);

void BM_QueriesBullet(benchmark::State& state) {
  QueryScene& s = Scene();
  for (auto _ : state) benchmark::DoNotOptimize(s.Bullet());
  state.SetItemsProcessed(state.iterations() * (kRays + kOverlaps));
}
BENCHMARK(BM_QueriesBullet)->Unit(benchmark::kMicrosecond);

// Both in one loop, alternating, so they share the machine's state.
void BM_QueryOverhead(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  QueryScene& s = Scene();
  double engine = 0, bullet = 0;
  int agree = 1;
  for (auto _ : state) {
    auto t0 = Clock::now();
    int a = s.Engine();
    auto t1 = Clock::now();
    int b = s.Bullet();
    auto t2 = Clock::now();
    engine += std::chrono::duration<double>(t1 - t0).count();
    bullet += std::chrono::duration<double>(t2 - t1).count();
    // One differing iteration leaves this at 0 for the rest of the run. Only the totals are
    // compared, not which colliders were found.
    agree &= a == b ? 1 : 0;
  }
  // With 1.2 s in the layer and 1.0 s in Bullet this gives 20; it goes negative when the layer is
  // the faster one.
  state.counters["overhead_pct"] = (engine / bullet - 1.0) * 100.0;
  state.counters["same_results"] = agree;
}
BENCHMARK(BM_QueryOverhead)->Unit(benchmark::kMillisecond);

// --- a car among capsules --------------------------------------------------------------------

struct DriveScene {
  World world;
  std::vector<WheelCollider*> wheels;

  DriveScene() {
    GameObject* ground = world.CreateGameObject("Ground");
    // The box is 1 high, so its top lies at y = 0.
    ground->transform()->SetPosition(Vec3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>()->SetSize(Vec3(400, 1, 400));
    GameObject* car = world.CreateGameObject("Car");
    car->transform()->SetPosition(Vec3(0, 1, -10));
    car->AddComponent<BoxCollider>()->SetSize(Vec3(1.8f, 0.5f, 4));
    auto* rb = car->AddComponent<Rigidbody>();
    rb->mass = 1000;
    rb->SetCenterOfMass(Vec3(0, -0.2f, 0));
    for (float x : {-0.9f, 0.9f})
      for (float z : {1.5f, -1.5f}) {
        GameObject* w = world.CreateGameObject("Wheel", car->transform());
        // The car's own position is included here: the wheels stand at z = -8.5 and -11.5 around a
        // car at -10.
        w->transform()->SetPosition(Vec3(x, 1, z - 10));
        auto* wc = w->AddComponent<WheelCollider>();
        wc->radius = 0.35f;
        // Only the two rear wheels are driven.
        wc->motorTorque = z < 0 ? 500.f : 0.f;
        wheels.push_back(wc);
      }
    for (int i = 0; i < 100; ++i) {
      GameObject* z = world.CreateGameObject("Zombie");
      // Ten rows of ten, 1 apart in x and 2 apart in z, starting 10 ahead of the car's centre.
      // Number 37 stands at x = 2.5, z = 6.
      z->transform()->SetPosition(
          Vec3(-4.5f + static_cast<float>(i % 10), 1.0f, static_cast<float>(i / 10) * 2.f));
      z->AddComponent<CapsuleCollider>()->SetHeight(1.8f);
      z->AddComponent<Rigidbody>()->mass = 70;
    }
  }
};

void BM_CarAnd100CapsulesStep(benchmark::State& state) {
  auto scene = std::make_unique<DriveScene>();
  int steps = 0;
  for (auto _ : state) {
    // The counter goes up before the test, so the first scene runs 499 steps and later ones 500.
    // Rebuilding happens with the timer paused.
    if (++steps % 500 == 0) {  // the car has driven through: start again
      state.PauseTiming();
      scene = std::make_unique<DriveScene>();
      state.ResumeTiming();
    }
    scene->world.Frame(Time::kFixedDeltaTime);
  }
}
BENCHMARK(BM_CarAnd100CapsulesStep)->Unit(benchmark::kMicrosecond);

}  // namespace
