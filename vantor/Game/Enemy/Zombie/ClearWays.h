#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace engine {
class PhysicsWorld;
}

namespace Vantor::Game::Enemy::Zombie {

/// The quick test before a walking zombie's obstacle ray. Walkers crowd
/// around the car, and mostly nothing they could run into is near: one
/// broadphase test of a box a few metres wide (MayHitInBox) then answers
/// for every ray that lies inside it, instead of a ray walk per zombie past
/// all the zombies around it. A box is trusted while the queries see the
/// same broadphase (PhysicsWorld::queryVersion, which applies pending
/// changes as the ray would have at that moment); a box that may hold
/// something is remembered too, so the rays inside it are cast at once.
/// Where many boxes are used, the clear ones are also kept across a change
/// of the broadphase (every step makes one) when one test of their union
/// finds nothing there: the walkers' boxes around the car then serve for
/// many frames, however the crowd moves.
class ClearWays : public engine::WorldSystem {
 public:
  using WorldSystem::WorldSystem;

  /// True when a ray from `from` along the unit `dir` for `length`, with
  /// `layerMask` and the global trigger rule, surely hits nothing; false
  /// when only the ray can tell (also for values the ray would refuse).
  bool SurelyClear(engine::PhysicsWorld& physics, const engine::Vec3& from, const engine::Vec3& dir, float length,
                   int layerMask);

  /// How far a new box reaches beyond the ray that asked for it.
  static constexpr float kReach = 3.f;
  /// Room around a ray for the queries' tolerance (a hit is reported at
  /// most about 1 mm short of a surface inside its broadphase bounds).
  static constexpr float kPad = 0.1f;
  /// Boxes kept for one state of the broadphase.
  static constexpr size_t kMostBoxes = 32;
  /// Clear boxes are kept across changes when, in one state of the
  /// broadphase, at least this many were made or this many rays were
  /// answered by boxes made before it.
  static constexpr size_t kKeepFrom = 8;
  /// The widest union tested for keeping (along the ground).
  static constexpr float kWidestKept = 40.f;
  /// Changes let pass without trying to keep after a union that held something.
  static constexpr int kWaitAfterMiss = 8;
  /// For tests: the threshold above (0 keeps boxes always).
  void SetKeepFrom(size_t n) { keepFrom_ = n; }

 private:
  /// Keeps only the clear boxes; true when they still are.
  bool StillClear(engine::PhysicsWorld& physics, int layerMask);
  void Forget(uint64_t version);
  struct Box {
    engine::Vec3 min{0}, max{0};
    bool clear = false;
  };
  const engine::PhysicsWorld* physics_ = nullptr;
  uint64_t version_ = 0;
  int mask_ = 0;
  bool triggers_ = false;
  std::vector<Box> boxes_;
  size_t keepFrom_ = kKeepFrom;
  int waitToKeep_ = 0;
  size_t made_ = 0, keptHits_ = 0;  // in this state: boxes made, rays answered by older boxes
  size_t firstNew_ = 0;             // boxes from here on were made in this state
};

}  // namespace Vantor::Game::Enemy::Zombie
