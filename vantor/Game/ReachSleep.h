#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace Vantor::Game {

/// What PhysicsWorld::LayerBounds says of the player's layer.
enum class LayerReach { bounded, empty, unbounded /* a crowded layer */ };
/// The union of the bounds of the player's layer (in `lo`-`hi` when bounded).
LayerReach PlayerLayerBounds(engine::World& w, engine::Vec3& lo, engine::Vec3& hi);

/// Far-object sleep against a reach: a box that the owner samples once per
/// frame before Update (Begin) and again after it (End). The sum of how far
/// the box's faces ever moved outwards (the travel) bounds where it can be,
/// so a sleeper whose clearance the travel has not used up is surely still
/// out of reach; it is woken in the Begin that uses it up. The owner says
/// what the reach holds and how a sleeper wakes, and measures clearances.
/// `V` is the vector the box is kept in; its faces' moves are measured in
/// its scalar.
template <class V>
class ReachSleep {
 public:
  using Scalar = typename V::value_type;
  struct Box {
    V min{0}, max{0};
  };

  /// How far the faces of `to` lie outside those of `from`, the largest.
  static Scalar Outgrowth(const Box& from, const Box& to) {
    const V out = glm::max(from.min - to.min, to.max - from.max);
    return std::max({Scalar(0), out.x, out.y, out.z});
  }

  /// Before Update: takes the reach now (its moves since the last sample
  /// join the travel) and wakes, by `wake(Behaviour&)`, the sleepers whose
  /// clearance that used up, the earliest first.
  template <class Wake>
  void Begin(const Box& now, Wake&& wake) {
    if (sampled_) travel_ += Outgrowth(reach_, now);
    reach_ = now;
    sampled_ = true;
    while (!heap_.empty() && heap_.front().key <= travel_) {
      std::pop_heap(heap_.begin(), heap_.end(), Later);
      const Sleeper s = std::move(heap_.back());
      heap_.pop_back();
      WakeOne(s, wake);
    }
  }

  /// After Update: takes the reach now if it grew by no more than `margin`
  /// since Begin; false, and nothing changed, otherwise (sleepers were put
  /// to sleep against a reach that moves in Update by no more than that).
  bool End(const Box& now, Scalar margin) {
    const Scalar grown = Outgrowth(reach_, now);
    if (grown > margin) return false;
    travel_ += grown;
    reach_ = now;
    return true;
  }

  /// Puts `b` (already asleep in the world) in the list, to wake once the
  /// travel has grown by `clearance`. `serial` is `b`'s own count of its
  /// sleeps, counted up here: an entry whose count has moved on (that sleep
  /// ended otherwise) wakes nothing. It is read only while `b` lives.
  void Add(engine::Behaviour& b, uint32_t& serial, double clearance) {
    heap_.push_back({travel_ + clearance, engine::Ref<engine::Behaviour>(&b), &serial, ++serial});
    std::push_heap(heap_.begin(), heap_.end(), Later);
    ++sleeps_;
  }

  /// Wakes every sleeper and forgets the reach (the next Begin adds no move).
  template <class Wake>
  void WakeAll(Wake&& wake) {
    std::vector<Sleeper> all;
    all.swap(heap_);
    for (const Sleeper& s : all) WakeOne(s, wake);
    sampled_ = false;
  }

  /// The reach as last taken (valid while sampled).
  const Box& reach() const { return reach_; }
  bool sampled() const { return sampled_; }
  /// No sleeper is listed.
  bool empty() const { return heap_.empty(); }
  /// Sleeps so far (for measurements and tests).
  uint64_t sleeps() const { return sleeps_; }

 private:
  struct Sleeper {
    double key;  // the travel at which it must wake
    engine::Ref<engine::Behaviour> b;
    const uint32_t* serial;  // the sleeper's count (read only while it lives)
    uint32_t sleep;          // which of its sleeps this entry is for
  };
  static bool Later(const Sleeper& a, const Sleeper& b) { return a.key > b.key; }
  template <class Wake>
  static void WakeOne(const Sleeper& s, Wake& wake) {
    if (engine::Behaviour* b = s.b.get(); b && *s.serial == s.sleep) wake(*b);
  }

  bool sampled_ = false;
  Box reach_;
  double travel_ = 0;
  std::vector<Sleeper> heap_;  // by key, the smallest first
  uint64_t sleeps_ = 0;
};

}  // namespace Vantor::Game
