#include "engine/physics/RayBroadphase.h"

#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Objects wider or longer than this (ground, walls) would be listed in
// dozens of columns.
constexpr btScalar kLargeObject = 64.f;
// Columns list an object this far beyond its bounds.
constexpr btScalar kListMargin = 0.05f;
// Column indices stay within this (far-off objects share the last column).
constexpr btScalar kColumnLimit = 1 << 24;
constexpr uint32_t kNoSlot = ~0u;
// A sweep or box query that reaches more columns than this walks Bullet's trees.
constexpr int64_t kGatherColumns = 24;

btDbvtVolume Widened(const btDbvtVolume& v, btScalar by) {
  btDbvtVolume out = v;
  out.Expand(btVector3(by, by, by));
  return out;
}

// What the ray bounds of `p` must hold after Bullet set its volume.
btDbvtVolume Needed(const btDbvtProxy* p) {
  btDbvtVolume v;
  Merge(p->leaf->volume, btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax), v);
  return Widened(v, RayBroadphase::kRaySlack);
}

// By x, y and z: a merged volume leaves the fourth lane unset.
bool Same(const btDbvtVolume& a, const btDbvtVolume& b) {
  for (int i = 0; i < 3; ++i)
    if (a.Mins()[i] != b.Mins()[i] || a.Maxs()[i] != b.Maxs()[i]) return false;
  return true;
}

int Depth(const btDbvtNode* n) {
  int d = 0;
  for (; n->parent; n = n->parent) ++d;
  return d;
}

}  // namespace

int RayBroadphase::ColumnOf(btScalar v) {
  const btScalar c = v * (btScalar(1) / kColumn);
  if (!(c > -kColumnLimit)) return -static_cast<int>(kColumnLimit);
  if (!(c < kColumnLimit)) return static_cast<int>(kColumnLimit);
  const int i = static_cast<int>(c);  // towards zero; floor below
  return c < static_cast<btScalar>(i) ? i - 1 : i;
}

uint32_t* RayBroadphase::SlotOf(const btBroadphaseProxy* p) {
  const auto id = static_cast<size_t>(p->m_uniqueId);
  if (id >= slot_.size() || slot_[id] == kNoSlot) return nullptr;
  return &slot_[id];
}

btBroadphaseProxy* RayBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                              int shapeType, void* userPtr, int collisionFilterGroup,
                                              int collisionFilterMask, btDispatcher* dispatcher) {
  auto* p = static_cast<btDbvtProxy*>(btDbvtBroadphase::createProxy(
      aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup, collisionFilterMask, dispatcher));
  uint32_t i;
  if (free_.empty()) {
    i = static_cast<uint32_t>(items_.size());
    items_.emplace_back();
    spots_.emplace_back();
  } else {
    i = free_.back();
    free_.pop_back();
  }
  items_[i] = Item{};
  items_[i].proxy = p;
  const auto id = static_cast<size_t>(p->m_uniqueId);
  if (id >= slot_.size()) slot_.resize(id + 1, kNoSlot);
  slot_[id] = i;
  Place(i, Needed(p));
  return p;
}

void RayBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  if (uint32_t* slot = SlotOf(proxy)) {
    const uint32_t i = *slot;
    Unlist(i);
    if (items_[i].large) large_.erase(std::find(large_.begin(), large_.end(), i));
    items_[i] = Item{};
    free_.push_back(i);
    *slot = kNoSlot;
  }
  btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void RayBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                            btDispatcher* dispatcher) {
  auto* p = static_cast<btDbvtProxy*>(proxy);
  if (aabbMin == p->m_aabbMin && aabbMax == p->m_aabbMax && Restage(p)) return;
  if (p->stage != STAGECOUNT) {
    // A dynamic leaf that meets and holds the new box stays as it is
    // (btDbvt::update's first test): Bullet's books and the box change,
    // the bounds (which hold the leaf) do not.
    const btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    if (Intersect(p->leaf->volume, box) && p->leaf->volume.Contain(box)) {
      Restage(p);
      p->m_aabbMin = aabbMin;
      p->m_aabbMax = aabbMax;
      return;
    }
  }
  uint32_t* slot = SlotOf(proxy);
  if (m_deferedcollide || !slot) {
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    if (slot) Place(*slot, Needed(p));
    return;
  }
  // Bullet searches for pairs when the box leaves the fixed set or its leaf
  // in the dynamic one (the leaf is then rebuilt around it); the search is
  // done here instead, after the move.
  const bool wasFixed = p->stage == STAGECOUNT;
  const btDbvtVolume leaf = p->leaf->volume;
  m_deferedcollide = true;
  btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
  m_deferedcollide = false;
  const bool leafMoved = wasFixed || !Same(p->leaf->volume, leaf);
  // A dynamic leaf holds its box: while the leaf stays, so do the bounds.
  if (leafMoved) {
    const btDbvtVolume need = Needed(p);
    if (!Same(need, items_[*slot].bounds)) Place(*slot, need);
  }
  if (leafMoved) FindPairs(p, *slot);
}

bool RayBroadphase::Restage(btBroadphaseProxy* proxy) {
  auto* p = static_cast<btDbvtProxy*>(proxy);
  if (p->stage == STAGECOUNT) return false;
  // Bullet's setAabb for a dynamic leaf that holds the box: counted as an
  // update call, no tree work, no search; the proxy moves to the front of
  // the present stage's list (the lists decide when and in which order
  // proxies go over to the fixed set).
  ++m_updates_call;
  btDbvtProxy*& from = m_stageRoots[p->stage];
  if (p->links[0])
    p->links[0]->links[1] = p->links[1];
  else
    from = p->links[1];
  if (p->links[1]) p->links[1]->links[0] = p->links[0];
  p->stage = m_stageCurrent;
  btDbvtProxy*& to = m_stageRoots[m_stageCurrent];
  p->links[0] = nullptr;
  p->links[1] = to;
  if (to) to->links[0] = p;
  to = p;
  // Its leaf and box are as they were, and so are the bounds.
  return true;
}

namespace {

// btDbvtBroadphase's own pair offer (its tree collider's), for the walk
// through the trees that long boxes fall back to.
struct PairOffer : btDbvt::ICollide {
  btDbvtBroadphase* bp = nullptr;
  void Process(const btDbvtNode* na, const btDbvtNode* nb) override {
    if (na == nb) return;
    auto* pa = static_cast<btDbvtProxy*>(na->data);
    auto* pb = static_cast<btDbvtProxy*>(nb->data);
    if (pa->m_uniqueId > pb->m_uniqueId) std::swap(pa, pb);
    bp->m_paircache->addOverlappingPair(pa, pb);
    ++bp->m_newpairs;
  }
};

}  // namespace

void RayBroadphase::FindPairs(btDbvtProxy* proxy, uint32_t self) {
  const btDbvtVolume box = proxy->leaf->volume;
  const btVector3 lo = box.Mins(), hi = box.Maxs();
  // The columns the object is listed in reach beyond its leaf (its bounds
  // hold the leaf), so every object listed under the leaf is listed there.
  const Item& mover = items_[self];
  const bool listed = !mover.large && mover.x0 <= mover.x1 && mover.z0 <= mover.z1;
  int x0 = mover.x0, x1 = mover.x1, z0 = mover.z0, z1 = mover.z1;
  if (listed ? static_cast<int64_t>(x1 - x0 + 1) * (z1 - z0 + 1) > kGatherColumns
             : !ColumnsUnder(lo, hi, x0, x1, z0, z1)) {
    PairOffer offer;
    offer.bp = this;
    m_sets[1].collideTTpersistentStack(m_sets[1].m_root, proxy->leaf, offer);
    m_sets[0].collideTTpersistentStack(m_sets[0].m_root, proxy->leaf, offer);
    return;
  }
  // btDbvt's leaf test (Intersect), as the search makes it. An object's
  // bounds here hold its leaf, so a leaf can only meet the box where the
  // bounds do: the bounds, kept in the item, spare the look into the leaf
  // for the many that are not near.
  auto meets = [&](const Item& it) {
    return it.proxy != proxy && Intersect(it.bounds, box) && Intersect(it.proxy->leaf->volume, box);
  };
  found_.clear();
  for (uint32_t i : large_)
    if (meets(items_[i])) found_.push_back(items_[i].proxy);
  // The columns' flat bounds are the items' bounds across the plane:
  // Intersect's test of x and z first, on the column's own list. An object
  // listed in several of the columns looked at is met in each of them.
  const uint32_t walk = x0 != x1 || z0 != z1 ? NewWalk() : 0;
  auto candidate = [&](uint32_t i) {
    Item& it = items_[i];
    if (FirstMeeting(it, walk) && meets(it)) found_.push_back(it.proxy);
  };
  const Flat query{hi.x(), hi.z(), -lo.x(), -lo.z()};
  for (int x = x0, k = 0; x <= x1; ++x)
    for (int z = z0; z <= z1; ++z, ++k) {
      if (listed && k < kSpots) {
        EachNear(*spots_[self].column[k], query, candidate);  // one of its own columns
      } else {
        auto at = columns_.find(Key(x, z));
        if (at != columns_.end()) EachNear(at->second, query, candidate);
      }
    }
  // Bullet offers every leaf it meets; the cache refuses what the filter
  // refuses (no change) and finds pairs it holds (no change), so only the
  // accepted ones need the search's order: new pairs join in that order.
  btOverlappingPairCache* cache = m_paircache;
  auto ordered = [proxy](btDbvtProxy* p) {
    return p->m_uniqueId < proxy->m_uniqueId ? std::make_pair(p, proxy) : std::make_pair(proxy, p);
  };
  m_newpairs += static_cast<int>(found_.size());
  size_t accepted = 0;
  for (btDbvtProxy* p : found_) {
    auto [pa, pb] = ordered(p);
    if (cache->needsBroadphaseCollision(pa, pb)) found_[accepted++] = p;
  }
  found_.resize(accepted);
  std::sort(found_.begin(), found_.end(), SearchedFirst);
  for (btDbvtProxy* p : found_) {
    auto [pa, pb] = ordered(p);
    cache->addOverlappingPair(pa, pb);
  }
}

template <class Test>
bool RayBroadphase::Gather(const btVector3& lo, const btVector3& hi, const Test& test) {
  return GatherItems(lo, hi, [&test](const Item& it) { return test(it.proxy); });
}

template <class Test>
bool RayBroadphase::GatherItems(const btVector3& lo, const btVector3& hi, const Test& test) {
  found_.clear();
  const int x0 = ColumnOf(lo.x() - kListMargin), x1 = ColumnOf(hi.x() + kListMargin);
  const int z0 = ColumnOf(lo.z() - kListMargin), z1 = ColumnOf(hi.z() + kListMargin);
  if (static_cast<int64_t>(x1 - x0 + 1) * (z1 - z0 + 1) > kGatherColumns) return false;
  const uint32_t walk = NewWalk();
  for (uint32_t i : large_)
    if (test(items_[i])) found_.push_back(items_[i].proxy);
  for (int x = x0; x <= x1; ++x)
    for (int z = z0; z <= z1; ++z) {
      const std::vector<uint32_t>* column = Column(x, z);
      if (!column) continue;
      for (uint32_t i : *column) {
        Item& it = items_[i];
        if (it.seen == walk) continue;
        it.seen = walk;
        if (test(it)) found_.push_back(it.proxy);
      }
    }
  return true;
}

template <class Test>
bool RayBroadphase::GatherNear(const btVector3& lo, const btVector3& hi, const Test& test) {
  found_.clear();
  int x0, x1, z0, z1;
  if (!ColumnsUnder(lo, hi, x0, x1, z0, z1)) return false;
  for (uint32_t i : large_)
    if (test(items_[i].proxy)) found_.push_back(items_[i].proxy);
  // An object listed in several of the columns is near in each or in none.
  const uint32_t walk = x0 != x1 || z0 != z1 ? NewWalk() : 0;
  auto near = [&](uint32_t i) {
    Item& it = items_[i];
    if (FirstMeeting(it, walk) && test(it.proxy)) found_.push_back(it.proxy);
  };
  for (int x = x0; x <= x1; ++x)
    for (int z = z0; z <= z1; ++z) EachNear(x, z, lo, hi, near);
  return true;
}

void RayBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                            btBroadphaseRayCallback& rayCallback, const btVector3& aabbMin,
                            const btVector3& aabbMax) {
  // A sweep: the columns its box can reach. Rays (no box: btCollisionWorld::rayTest)
  // and long sweeps walk Bullet's trees.
  btVector3 lo = rayFrom, hi = rayFrom;
  lo.setMin(rayTo);
  hi.setMax(rayTo);
  // Bullet's test of a leaf (btDbvt::rayTestInternal's).
  auto crossed = [&](const btDbvtProxy* p) {
    btVector3 bounds[2] = {p->leaf->volume.Mins() - aabbMax, p->leaf->volume.Maxs() - aabbMin};
    btScalar tmin = 1.f;
    return btRayAabb2(rayFrom, rayCallback.m_rayDirectionInverse, rayCallback.m_signs, bounds, tmin, 0.f,
                      rayCallback.m_lambda_max);
  };
  if (aabbMin == aabbMax || !Gather(lo + aabbMin, hi + aabbMax, crossed)) {
    btDbvtBroadphase::rayTest(rayFrom, rayTo, rayCallback, aabbMin, aabbMax);
    return;
  }
  std::sort(found_.begin(), found_.end(), WalkedFirst);
  HandOn(rayCallback);
}

void RayBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                             btBroadphaseAabbCallback& callback) {
  const btDbvtVolume bounds = btDbvtVolume::FromMM(aabbMin, aabbMax);
  // Bullet's test of a leaf (btDbvt::collideTV's): a leaf lies within its
  // object's bounds, so only objects near the box can pass.
  auto meets = [&](const btDbvtProxy* p) { return Intersect(p->leaf->volume, bounds); };
  if (!GatherNear(aabbMin, aabbMax, meets)) {
    btDbvtBroadphase::aabbTest(aabbMin, aabbMax, callback);
    return;
  }
  std::sort(found_.begin(), found_.end(), WalkedFirst);
  HandOn(callback);
}

bool RayBroadphase::ColumnsUnder(const btVector3& lo, const btVector3& hi, int& x0, int& x1, int& z0, int& z1) {
  x0 = ColumnOf(lo.x() - kListMargin), x1 = ColumnOf(hi.x() + kListMargin);
  z0 = ColumnOf(lo.z() - kListMargin), z1 = ColumnOf(hi.z() + kListMargin);
  return static_cast<int64_t>(x1 - x0 + 1) * (z1 - z0 + 1) <= kGatherColumns;
}

void RayBroadphase::HandOn(btBroadphaseAabbCallback& callback) {
  // A callback may ask again (the list is kept for the next query).
  std::vector<btDbvtProxy*> found;
  found.swap(found_);
  for (btDbvtProxy* p : found) callback.process(p);
  found.swap(found_);
}

void RayBroadphase::Place(uint32_t i, const btDbvtVolume& bounds) {
  Item& it = items_[i];
  it.bounds = bounds;
  const btVector3 size = bounds.Lengths();
  if (size.x() > kLargeObject || size.z() > kLargeObject) {
    if (!it.large) {
      Unlist(i);
      it.large = true;
      large_.push_back(i);
    }
    return;
  }
  if (it.large) {
    large_.erase(std::find(large_.begin(), large_.end(), i));
    it.large = false;
  }
  const int x0 = ColumnOf(bounds.Mins().x() - kListMargin), x1 = ColumnOf(bounds.Maxs().x() + kListMargin);
  const int z0 = ColumnOf(bounds.Mins().z() - kListMargin), z1 = ColumnOf(bounds.Maxs().z() + kListMargin);
  if (x0 == it.x0 && x1 == it.x1 && z0 == it.z0 && z1 == it.z1) {
    const Spot& spot = spots_[i];
    if (!spot.column[0]) return;  // an empty box (lo above hi) is listed nowhere
    const Flat flat = FlatOf(bounds);
    for (int x = x0, k = 0; x <= x1; ++x)
      for (int z = z0; z <= z1; ++z, ++k) {
        if (k < kSpots) {
          spot.column[k]->Set(spot.at[k], flat);
        } else {
          ColumnList& column = columns_[Key(x, z)];
          column.Set(PlaceIn(column, i, k), flat);
        }
      }
    return;
  }
  Unlist(i);
  it.x0 = x0, it.x1 = x1, it.z0 = z0, it.z1 = z1;
  List(i);
}

size_t RayBroadphase::PlaceIn(const ColumnList& column, uint32_t i, int k) const {
  if (k < kSpots && spots_[i].column[k] == &column) return spots_[i].at[k];
  return static_cast<size_t>(std::find(column.items.begin(), column.items.end(), i) - column.items.begin());
}

void RayBroadphase::List(uint32_t i) {
  const Item& it = items_[i];
  const Flat flat = FlatOf(it.bounds);
  for (int x = it.x0, k = 0; x <= it.x1; ++x)
    for (int z = it.z0; z <= it.z1; ++z, ++k) {
      ColumnList& column = columns_[Key(x, z)];
      if (k < kSpots) {
        spots_[i].column[k] = &column;
        spots_[i].at[k] = static_cast<uint32_t>(column.items.size());
      }
      column.Push(i, flat);
    }
}

void RayBroadphase::Unlist(uint32_t i) {
  Item& it = items_[i];
  for (int x = it.x0, k = 0; x <= it.x1; ++x)
    for (int z = it.z0; z <= it.z1; ++z, ++k) {
      ColumnList& column = k < kSpots ? *spots_[i].column[k] : columns_[Key(x, z)];
      const size_t at = PlaceIn(column, i, k);
      const uint32_t moved = column.items.back();
      column.Erase(at);
      // The last item took the place: its spot there follows.
      const int m = SpotOf(items_[moved], x, z);
      if (m < kSpots && spots_[moved].column[m] == &column) spots_[moved].at[m] = static_cast<uint32_t>(at);
    }
  spots_[i] = Spot{};
  it.x0 = it.z0 = 0;
  it.x1 = it.z1 = -1;
}

void RayBroadphase::ColumnList::Push(uint32_t i, const Flat& f) {
  if (items.size() % 4 == 0) {
    constexpr btScalar none = std::numeric_limits<btScalar>::quiet_NaN();
    quads.push_back({{none, none, none, none}, {none, none, none, none}, {none, none, none, none},
                     {none, none, none, none}});
  }
  items.push_back(i);
  Set(items.size() - 1, f);
}

void RayBroadphase::ColumnList::Set(size_t k, const Flat& f) {
  Quad& q = quads[k / 4];
  q.x0[k % 4] = f.x0, q.z0[k % 4] = f.z0, q.negX1[k % 4] = f.negX1, q.negZ1[k % 4] = f.negZ1;
}

void RayBroadphase::ColumnList::Erase(size_t k) {
  const size_t last = items.size() - 1;
  const Quad& from = quads[last / 4];
  const size_t lane = last % 4;
  Set(k, {from.x0[lane], from.z0[lane], from.negX1[lane], from.negZ1[lane]});
  items[k] = items[last];
  items.pop_back();
  if (lane == 0) {
    quads.pop_back();
  } else {
    constexpr btScalar none = std::numeric_limits<btScalar>::quiet_NaN();
    Set(last, {none, none, none, none});
  }
}

uint32_t RayBroadphase::NewWalk() {
  if (++walk_ == 0) {
    for (Item& it : items_) it.seen = 0;
    walk_ = 1;
  }
  return walk_;
}

namespace {

// Within one tree: depth first, second child first.
bool TreeOrder(const btDbvtProxy* a, const btDbvtProxy* b) {
  const btDbvtNode* na = a->leaf;
  const btDbvtNode* nb = b->leaf;
  int da = Depth(na), db = Depth(nb);
  for (; da > db; --da) na = na->parent;
  for (; db > da; --db) nb = nb->parent;
  if (na == nb) return false;  // the same leaf
  while (na->parent != nb->parent) {
    na = na->parent;
    nb = nb->parent;
  }
  return na->parent->childs[1] == na;
}

}  // namespace

bool RayBroadphase::WalkedFirst(const btDbvtProxy* a, const btDbvtProxy* b) {
  const bool aFixed = a->stage == STAGECOUNT, bFixed = b->stage == STAGECOUNT;
  if (aFixed != bFixed) return !aFixed;
  return TreeOrder(a, b);
}

bool RayBroadphase::SearchedFirst(const btDbvtProxy* a, const btDbvtProxy* b) {
  const bool aFixed = a->stage == STAGECOUNT, bFixed = b->stage == STAGECOUNT;
  if (aFixed != bFixed) return aFixed;
  return TreeOrder(a, b);
}

}  // namespace engine
