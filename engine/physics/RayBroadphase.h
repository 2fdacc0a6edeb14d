#pragma once
// Bullet's broadphase with a second index of the same objects, kept for
// rays. Bullet builds its trees by insertion around the huge boxes of a
// level (ground, walls), so a short ray walks dozens of nodes to reach two
// leaves. Here the large objects stand apart in a list and the others are
// listed in the columns of a grid over the ground plane (x, z) that they
// reach into; a ray visits the columns it passes, nearest first. Sweeps and
// box queries (Bullet's own rayTest with a box, aabbTest) look at the
// columns under their box and hand the objects on in Bullet's walk order.
//
// The same columns serve Bullet's pair search: when a box leaves its tree
// leaf, Bullet looks for every leaf of both trees that meets it; here they
// are found in the columns and handed on in the order Bullet's search meets
// them, so the pair cache grows as it would.
//
// Every object's bounds here hold its broadphase volume and its box as last
// set, widened by kRaySlack. The box is set again wherever an object moves
// (the sync after a pose change, the world right after each step, where
// Bullet moved the bodies), so the bounds hold its shape where it stands: a
// ray can only hit an object where it passes through them. Columns list an object a little
// beyond its bounds, so rounding in the walk over columns loses nothing.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

/// Whether the boxes amin-amax and bmin-bmax meet: Bullet's Intersect of two
/// volumes (a NaN meets nothing), without its six branches, which a scan over
/// many boxes mispredicts.
inline bool Meets(const btVector3& amin, const btVector3& amax, const btVector3& bmin, const btVector3& bmax) {
#if defined(__SSE2__)
  const __m128 lower = _mm_cmple_ps(_mm_loadu_ps(&amin.x()), _mm_loadu_ps(&bmax.x()));
  const __m128 upper = _mm_cmple_ps(_mm_loadu_ps(&bmin.x()), _mm_loadu_ps(&amax.x()));
  return (_mm_movemask_ps(_mm_and_ps(lower, upper)) & 7) == 7;
#else
  return (amin.x() <= bmax.x()) & (amax.x() >= bmin.x()) & (amin.y() <= bmax.y()) & (amax.y() >= bmin.y()) &
         (amin.z() <= bmax.z()) & (amax.z() >= bmin.z());
#endif
}
inline bool Meets(const btDbvtVolume& a, const btDbvtVolume& b) {
  return Meets(a.Mins(), a.Maxs(), b.Mins(), b.Maxs());
}

class RayBroadphase : public btDbvtBroadphase {
 public:
  /// Room beyond an object's volume that covers the GJK cast's tolerance
  /// (it reports a hit within 1 mm of the solid) and float rounding.
  static constexpr btScalar kRaySlack = 0.01f;
  /// Width of a grid column.
  static constexpr btScalar kColumn = 16.f;

  /// An object a ray walk has put off until it gets as far as `entry`.
  struct Pending {
    btScalar entry;
    uint32_t item;
  };

  // One cache line: a walk over a crowded column reads the mark and the
  // bounds of every object listed there.
  struct alignas(64) Item {
    btDbvtProxy* proxy = nullptr;  // null: a free slot
    uint32_t seen = 0;             // the last walk that looked at it
    bool large = false;
    btDbvtVolume bounds;
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // the columns it is listed in (none: x1 < x0)
  };
  static_assert(sizeof(Item) == 64);

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                 void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                 btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;

  /// btDbvtBroadphase::rayTest: for a sweep (a shape's box around the ray)
  /// the same objects handed to the callback in the same order, found
  /// through the columns.
  void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
               const btVector3& aabbMin = btVector3(0, 0, 0),
               const btVector3& aabbMax = btVector3(0, 0, 0)) override;

  /// btDbvtBroadphase::aabbTest (overlap queries use it): the same objects
  /// handed to the callback in the same order, found through the columns.
  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                btBroadphaseAabbCallback& callback) override;

  /// Whether a leaf whose volume meets the box lo-hi (a leaf aabbTest would
  /// hand on) passes `accept` (given the proxy). The leaves are asked in no
  /// particular order, some more than once, until one passes.
  template <class Accept>
  bool AnyInBox(const btVector3& lo, const btVector3& hi, const Accept& accept);

  /// What setAabb does for a proxy of the dynamic set given the box it has
  /// (it joins the present stage); false, doing nothing, for the fixed set.
  bool Restage(btBroadphaseProxy* proxy);

  /// The column a coordinate (x or z) falls in.
  static int ColumnOf(btScalar v);
  /// Items listed in column (x, z); null when none.
  const std::vector<uint32_t>* Column(int x, int z) const {
    auto it = columns_.find(Key(x, z));
    return it == columns_.end() ? nullptr : &it->second.items;
  }
  /// Calls f(item) for the items listed in column (x, z) whose bounds meet
  /// the box lo-hi across the ground plane (as Intersect compares x and z):
  /// every item whose leaf meets the box is among them, with a few others.
  template <class F>
  void EachNear(int x, int z, const btVector3& lo, const btVector3& hi, const F& f) const {
    auto it = columns_.find(Key(x, z));
    if (it != columns_.end()) EachNear(it->second, {hi.x(), hi.z(), -lo.x(), -lo.z()}, f);
  }
  /// Items too large for the grid.
  const std::vector<uint32_t>& large() const { return large_; }
  Item& item(uint32_t i) { return items_[i]; }
  /// A new mark for Item::seen, different from every one in use.
  uint32_t NewWalk();

  /// True when btDbvtBroadphase::rayTest reaches `a` before `b` (its
  /// dynamic set first, then the fixed one; in each, depth first, second
  /// child first). Decides between hits at the same distance.
  static bool WalkedFirst(const btDbvtProxy* a, const btDbvtProxy* b);
  /// True when the pair search of a moved box (the fixed set first, then
  /// the dynamic one) meets `a` before `b`.
  static bool SearchedFirst(const btDbvtProxy* a, const btDbvtProxy* b);

 private:
  static uint64_t Key(int x, int z) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
  }
  void Place(uint32_t i, const btDbvtVolume& bounds);
  void List(uint32_t i);
  void Unlist(uint32_t i);
  uint32_t* SlotOf(const btBroadphaseProxy* p);
  /// found_: the objects listed in the columns under the box lo-hi that pass
  /// `test`, in no particular order; false when the box reaches too many
  /// columns (found_ is left empty).
  template <class Test>
  bool Gather(const btVector3& lo, const btVector3& hi, const Test& test);
  /// Gather for a `test` that passes only leaves meeting the box lo-hi:
  /// only the items whose flat bounds meet it are looked at.
  template <class Test>
  bool GatherNear(const btVector3& lo, const btVector3& hi, const Test& test);
  /// Gather with `test` given the item (its bounds at hand).
  template <class Test>
  bool GatherItems(const btVector3& lo, const btVector3& hi, const Test& test);
  /// Bullet's pair search for a box that left its leaf: every other leaf
  /// that meets it, offered to the pair cache in the search's order.
  /// `self` is the proxy's item, its bounds set for the leaf.
  void FindPairs(btDbvtProxy* proxy, uint32_t self);
  /// Hands the gathered objects to `callback`.
  void HandOn(btBroadphaseAabbCallback& callback);
  /// The columns under the box lo-hi; false when they are too many to look at.
  static bool ColumnsUnder(const btVector3& lo, const btVector3& hi, int& x0, int& x1, int& z0, int& z1);

  std::vector<Item> items_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> slot_;  // by the proxy's unique id; ~0u: none
  // An item's bounds across the ground plane as its columns list them, the
  // far sides negated: a box (x0, z0)-(x1, z1) meets it across the plane
  // when every side is at most the box's (x1, z1, -x0, -z0), as Intersect
  // compares them.
  struct Flat {
    btScalar x0, z0, negX1, negZ1;
  };
  // Four items' flat bounds side by side, so that four are tested at once.
  struct alignas(16) Quad {
    btScalar x0[4], z0[4], negX1[4], negZ1[4];
  };
  // The items listed in a column and their flat bounds: item k's in
  // quads[k / 4], lane k % 4 (lanes past the last item hold NaN, which
  // meets nothing). The pair search of a crowded column reads these 16
  // bytes a neighbour instead of each neighbour's record.
  struct ColumnList {
    std::vector<uint32_t> items;
    std::vector<Quad> quads;
    void Push(uint32_t i, const Flat& f);
    void Set(size_t k, const Flat& f);
    /// Takes item k out; the last one takes its place.
    void Erase(size_t k);
  };
  // Where an item stands in the first kSpots columns it is listed in (by x,
  // then z: an object over a column's edge is listed in two or four).
  static constexpr int kSpots = 4;
  struct Spot {
    ColumnList* column[kSpots] = {};
    uint32_t at[kSpots] = {};
  };
  /// Which of item `it`'s columns (x, z) is, in listing order.
  static int SpotOf(const Item& it, int x, int z) { return (x - it.x0) * (it.z1 - it.z0 + 1) + (z - it.z0); }
  static Flat FlatOf(const btDbvtVolume& v) { return {v.Mins().x(), v.Mins().z(), -v.Maxs().x(), -v.Maxs().z()}; }
  /// f(item) for the items of `column` whose flat bounds are at most
  /// `query` on every side (a box's (x1, z1, -x0, -z0)).
  template <class F>
  static void EachNear(const ColumnList& column, const Flat& query, const F& f);
  /// Whether a look over several columns (walk: a mark from NewWalk) meets
  /// `it` for the first time, marking it; over one column (walk 0), always.
  static bool FirstMeeting(Item& it, uint32_t walk) {
    if (walk == 0) return true;
    if (it.seen == walk) return false;
    it.seen = walk;
    return true;
  }
  /// Where item i stands in `column`, its column number k (SpotOf).
  size_t PlaceIn(const ColumnList& column, uint32_t i, int k) const;
  std::unordered_map<uint64_t, ColumnList> columns_;
  std::vector<Spot> spots_;  // by item
  std::vector<uint32_t> large_;
  uint32_t walk_ = 0;
  std::vector<btDbvtProxy*> found_;  // rayTest's, kept between calls
};

template <class F>
[[gnu::always_inline]] inline void RayBroadphase::EachNear(const ColumnList& column, const Flat& query, const F& f) {
  const uint32_t* items = column.items.data();
  size_t first = 0;  // the item of the quad's first lane
#if defined(__SSE2__)
  const __m128 x0 = _mm_set1_ps(query.x0), z0 = _mm_set1_ps(query.z0);
  const __m128 negX1 = _mm_set1_ps(query.negX1), negZ1 = _mm_set1_ps(query.negZ1);
#endif
  for (const Quad& q : column.quads) {
#if defined(__SSE2__)
    const __m128 in = _mm_and_ps(_mm_and_ps(_mm_cmple_ps(_mm_load_ps(q.x0), x0), _mm_cmple_ps(_mm_load_ps(q.z0), z0)),
                                 _mm_and_ps(_mm_cmple_ps(_mm_load_ps(q.negX1), negX1),
                                            _mm_cmple_ps(_mm_load_ps(q.negZ1), negZ1)));
    for (unsigned lanes = static_cast<unsigned>(_mm_movemask_ps(in)); lanes; lanes &= lanes - 1)
      f(items[first + static_cast<size_t>(__builtin_ctz(lanes))]);
#else
    for (int k = 0; k < 4; ++k)
      if ((q.x0[k] <= query.x0) & (q.z0[k] <= query.z0) & (q.negX1[k] <= query.negX1) & (q.negZ1[k] <= query.negZ1))
        f(items[first + static_cast<size_t>(k)]);
#endif
    first += 4;
  }
}

template <class Accept>
bool RayBroadphase::AnyInBox(const btVector3& lo, const btVector3& hi, const Accept& accept) {
  const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
  int x0, x1, z0, z1;
  if (!ColumnsUnder(lo, hi, x0, x1, z0, z1)) {
    struct Any : btBroadphaseAabbCallback {
      const Accept& accept;
      bool found = false;
      explicit Any(const Accept& a) : accept(a) {}
      bool process(const btBroadphaseProxy* proxy) override {
        if (!found && accept(proxy)) found = true;
        return !found;
      }
    } any(accept);
    btDbvtBroadphase::aabbTest(lo, hi, any);
    return any.found;
  }
  // aabbTest's test of a leaf, then the caller's.
  auto passes = [&](const btDbvtProxy* p) { return Meets(p->leaf->volume, box) && accept(p); };
  for (uint32_t i : large_)
    if (passes(items_[i].proxy)) return true;
  // An object listed in several columns may be asked again: the answer is
  // the same, and cheaper than marking it. The column's flat bounds (they
  // hold the leaf's volume) leave out most of its items without a look at
  // their records.
  const Flat query{hi.x(), hi.z(), -lo.x(), -lo.z()};
  bool found = false;
  for (int x = x0; x <= x1; ++x)
    for (int z = z0; z <= z1; ++z) {
      auto at = columns_.find(Key(x, z));
      if (at == columns_.end()) continue;
      EachNear(at->second, query, [&](uint32_t i) { found = found || passes(items_[i].proxy); });
      if (found) return true;
    }
  return false;
}

}  // namespace engine
