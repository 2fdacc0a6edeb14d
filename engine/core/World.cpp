#include "engine/core/World.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Register.h"

namespace engine {

// ---------------------------------------------------------------------------
// Sequences

struct CoRecord {
  uint64_t id = 0;
  World* world = nullptr;
  Behaviour* owner = nullptr;
  Co::Handle root;
  std::coroutine_handle<> leaf;
  WaitSpec wait;
  double due = 0;
  uint64_t frame = 0;
  bool done = false;
  bool running = false;
  bool killed = false;

  ~CoRecord() {
    if (root) root.destroy();
  }
};

std::coroutine_handle<> Co::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  if (p.continuation) return p.continuation;
  if (p.record) p.record->done = true;
  return std::noop_coroutine();
}

void WaitAwaiter::await_suspend(Co::Handle h) noexcept {
  CoRecord* r = h.promise().record;
  if (!r) return;
  r->leaf = h;
  r->frame = r->world->time().frameCount;
  switch (spec.kind) {
    case WaitKind::Seconds:
      r->due = r->world->time().time + spec.amount;
      break;
    case WaitKind::RealSeconds:
      r->due = r->world->time().unscaledTime + spec.amount;
      break;
    case WaitKind::EndOfFrame:
      r->world->endOfFrameWaits_ = true;
      r->due = 0;
      break;
    default:
      r->due = 0;
      break;
  }
  r->wait = std::move(spec);
}

// ---------------------------------------------------------------------------

namespace {
enum ListId { kFixed = 0, kUpdate = 1, kLate = 2 };

// A sleeping behaviour keeps its entry (so the order stays) with its flag
// set. The entries to call (live and awake) are also bits, 64 to a word, so
// that a run over sleepers skips them a word at a time.
struct HookList {
  std::vector<Behaviour*> items;
  std::vector<uint8_t> asleep;  // by item
  std::vector<uint64_t> toCall;  // bit i: items[i] is set and awake
  size_t dead = 0;
  void Add(Behaviour* b, int32_t& slot) {
    slot = static_cast<int32_t>(items.size());
    items.push_back(b);
    asleep.push_back(0);
    Refresh(items.size() - 1);
  }
  void Refresh(size_t i) {
    if (i / 64 >= toCall.size()) toCall.resize(i / 64 + 1, 0);
    const uint64_t bit = uint64_t{1} << (i % 64);
    if (items[i] && !asleep[i])
      toCall[i / 64] |= bit;
    else
      toCall[i / 64] &= ~bit;
  }
  void Clear() {
    items.clear();
    asleep.clear();
    toCall.clear();
  }
};

// The objects of one tag in the order they got it. A leaving object leaves
// a hole (a crowd's deaths would otherwise shift the whole list each time);
// the holes are closed once they are the larger part.
struct TagList {
  std::vector<GameObject*> items;
  size_t dead = 0;
};
}  // namespace

// The live components of one type, in no order, and how many times one
// joined or left.
struct TypeList {
  std::vector<Component*> items;
  uint64_t changes = 0;
};

struct World::Impl {
  std::vector<std::unique_ptr<GameObject>> objects;
  HookList lists[3];
  std::vector<Ref<Behaviour>> pendingStart;
  std::unordered_map<std::string, TagList> tags;
  std::unordered_map<const TypeInfo*, TypeList> byType;
  std::vector<RefBase> destroyQueue;
  std::vector<std::pair<double, RefBase>> timedDestroys;
  std::vector<std::unique_ptr<CoRecord>> coroutines;
  uint64_t nextCoId = 1;
  std::string pendingScene;
  std::vector<std::shared_ptr<AsyncOperation>> asyncOps;
  bool inDestroyPass = false;
  bool resuming = false;  // sequences are being resumed: stopped ones are only marked
};

namespace {
uint32_t ListHook(int list) {
  return list == kFixed ? kHookFixedUpdate : list == kUpdate ? kHookUpdate : kHookLateUpdate;
}
}  // namespace

World::World() : impl_(std::make_unique<Impl>()) {
  InitTypeTraits<Transform>();
  InitTypeTraits<GameObject>();
}

World::~World() {
  // Tear down without calling hooks into half-destroyed systems: sequences
  // first, then objects, then systems.
  impl_->coroutines.clear();
  impl_->pendingStart.clear();
  for (auto& l : impl_->lists) l.Clear();
  impl_->objects.clear();
  systemOrder_ = std::make_shared<const SystemLists>();
  systemSlots_.clear();
  systems_.clear();
}

// --- objects ----------------------------------------------------------------

GameObject* World::NewObject(std::string name, Transform* parent, int sceneId) {
  auto* go = new GameObject();
  go->SetType(&TypeOf<GameObject>());
  go->name_ = std::move(name);
  go->world_ = this;
  go->sceneId_ = parent ? parent->gameObject()->sceneId_ : sceneId;
  go->worldIndex_ = impl_->objects.size();
  impl_->objects.emplace_back(go);
  auto* t = static_cast<Transform*>(TypeOf<Transform>().factory());
  t->gameObject_ = go;
  go->transform_ = t;
  go->components_.emplace_back(t);
  if (!go->isTemplate()) AddToTag(go);
  if (parent) {
    t->parent_ = parent;
    parent->children_.push_back(t);
    t->MarkDirty();
  }
  return go;
}

GameObject* World::CreateGameObject(std::string name, Transform* parent) {
  GameObject* go = NewObject(std::move(name), parent, activeSceneId_);
  go->RefreshActive();
  return go;
}

GameObject* World::CreateUnderConstruction(std::string name, Transform* parent) {
  GameObject* go = NewObject(std::move(name), parent, ConstructionSceneId());
  go->constructing_ = true;
  return go;
}

void World::FinishConstruction(GameObject* root) {
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->constructing_ = false;
    for (Transform* c : g->transform_->children_) stack.push_back(c->gameObject());
  }
  root->RefreshActive();
}

GameObject* World::CreateTemplate(std::string name, Transform* parent) {
  GameObject* go = NewObject(std::move(name), parent, GameObject::kTemplateScene);
  go->sceneId_ = GameObject::kTemplateScene;
  return go;
}

// Swap-remove: the per-type lists carry no order (look-ups sort by serial),
// so leaving one costs O(1) however many objects live.
void World::UnregisterComponent(Component* c) {
  if (c->typeSlot_ == Component::kNoSlot) return;
  TypeList& l = impl_->byType[&c->type()];
  auto& v = l.items;
  size_t i = c->typeSlot_;
  if (i < v.size() && v[i] == c) {
    v[i] = v.back();
    v[i]->typeSlot_ = i;
    v.pop_back();
    ++l.changes;
  }
  c->typeSlot_ = Component::kNoSlot;
}

void World::RegisterComponent(Component* c) {
  if (c->gameObject_->isTemplate()) return;
  TypeList& l = impl_->byType[&c->type()];
  c->typeSlot_ = l.items.size();
  l.items.push_back(c);
  ++l.changes;
}

namespace {
void* Addr(Object* o) { return static_cast<void*>(o); }
const void* Addr(const Object* o) { return static_cast<const void*>(o); }

// Walks the type chain directly: AllFields() builds a vector, and copying is
// the hot path of Instantiate.
void CopyFields(const Component& src, Component& dst) {
  for (const TypeInfo* t = &src.type(); t; t = t->base)
    for (const FieldInfo& f : t->fields)
      f.type->copy(f.address(Addr(&dst)), f.address(const_cast<void*>(Addr(&src))));
}
}  // namespace

namespace {
// Original -> copy, as a flat list sorted once the tree is copied: one
// allocation for the whole copy instead of one per entry.
using CopyMap = std::vector<std::pair<const Object*, Object*>>;
struct CloneState {
  CopyMap map;
  std::vector<GameObject*> created;
  void Add(const Object* from, Object* to) { map.emplace_back(from, to); }
};
Object* FindCopy(const CopyMap& map, const Object* from) {
  auto it = std::lower_bound(map.begin(), map.end(), std::pair<const Object*, Object*>(from, nullptr));
  return it != map.end() && it->first == from ? it->second : nullptr;
}
}  // namespace

static GameObject* CloneTree(World& w, const GameObject& src, Transform* parent, int sceneId, CloneState& st,
                             GameObject* (*make)(World&, std::string, Transform*, int)) {
  GameObject* go = make(w, src.name(), parent, sceneId);
  st.created.push_back(go);
  st.Add(&src, go);
  st.Add(src.transform(), go->transform());
  if (src.tag() != go->tag()) go->SetTag(src.tag());
  go->SetLayer(src.layer());
  go->SetActive(src.activeSelf());
  Transform* t = go->transform();
  t->SetLocalPosition(src.transform()->localPosition());
  t->SetLocalRotation(src.transform()->localRotation());
  t->SetLocalScale(src.transform()->localScale());
  for (Component* c : src.components()) {
    if (c == src.transform()) continue;
    const TypeInfo& type = c->type();
    if (!type.factory) {
      Log::Error(
          Format("Instantiate: component type [{0}] of [{1}] cannot be copied", type.name, src.name()));
      continue;
    }
    Component* copy = go->AddComponentOfType(type);
    if (!copy) continue;
    CopyFields(*c, *copy);
    if (auto* sb = ComponentCast<Behaviour>(c))
      static_cast<Behaviour*>(copy)->SetEnabled(sb->enabled());
    st.Add(c, copy);
  }
  for (Transform* child : src.transform()->children())
    CloneTree(w, *child->gameObject(), t, sceneId, st, make);
  return go;
}

// Copies the tree under construction and points references into the
// original at the copy; the caller places and finishes it.
GameObject* World::CopyTree(const GameObject& original, Transform* parent, int sceneId, CopyMap& map) {
  auto make = [](World& w, std::string n, Transform* p, int sid) {
    GameObject* g = w.NewObject(std::move(n), p, sid);
    g->constructing_ = true;
    return g;
  };
  CloneState st;
  st.map.reserve(64);
  GameObject* root = CloneTree(*this, original, parent, sceneId, st, make);
  std::sort(st.map.begin(), st.map.end());
  map = std::move(st.map);
  RefVisitor remap = [&](RefBase& r) {
    if (Object* to = FindCopy(map, r.object())) r.SetObject(to);
  };
  for (GameObject* g : st.created)
    for (auto& c : g->components_)
      for (const TypeInfo* t = &c->type(); t; t = t->base)
        for (const FieldInfo& f : t->fields) f.type->visitRefs(f.address(Addr(c.get())), remap);
  return root;
}

GameObject* World::InstantiateImpl(const GameObject& original, Transform* parent, const Vec3* position,
                                   const Quat* rotation, const Component* want, Component** found) {
  CopyMap map;
  GameObject* root =
      CopyTree(original, parent, parent ? parent->gameObject()->sceneId_ : activeSceneId_, map);
  // Place the copy before it wakes, so Awake sees its final pose.
  if (position) root->transform()->SetPosition(*position);
  if (rotation) root->transform()->SetRotation(*rotation);
  RefBase rootRef(root), foundRef(want && found ? FindCopy(map, want) : nullptr);
  FinishConstruction(root);
  // A copy whose Awake destroyed it at once (a second singleton) is gone.
  if (found) *found = static_cast<Component*>(foundRef.object());
  return static_cast<GameObject*>(rootRef.object());
}

GameObject* World::Copy(const GameObject& original, Transform* parent, CopyInto into,
                        std::vector<std::pair<const Object*, Object*>>* copies) {
  CopyMap map;
  int sceneId = into == CopyInto::Templates ? GameObject::kTemplateScene
                : parent                    ? parent->gameObject()->sceneId_
                                            : ConstructionSceneId();
  GameObject* root = CopyTree(original, parent, sceneId, map);
  if (into == CopyInto::Templates) {
    // Template objects never wake, so they are never under construction.
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      g->constructing_ = false;
      for (Transform* c : g->transform_->children_) stack.push_back(c->gameObject());
    }
  }
  if (copies) *copies = std::move(map);
  return root;
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
  return InstantiateImpl(original, parent, nullptr, nullptr, nullptr, nullptr);
}

GameObject* World::Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                               Transform* parent) {
  return InstantiateImpl(original, parent, &position, &rotation, nullptr, nullptr);
}

Component* World::InstantiateComponent(const Component& original, const Vec3& position,
                                       const Quat& rotation) {
  Component* found = nullptr;
  InstantiateImpl(*original.gameObject(), nullptr, &position, &rotation, &original, &found);
  return found;
}

void World::Destroy(Object* obj, float delay) {
  if (!obj) return;
  if (delay > 0) {
    impl_->timedDestroys.emplace_back(time_.time + delay, RefBase(obj));
    return;
  }
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    if (go->destroyPending_) return;
    go->destroyPending_ = true;
  }
  impl_->destroyQueue.emplace_back(obj);
}

void World::DestroyImmediate(Object* obj) {
  if (!obj) return;
  if (auto* go = dynamic_cast<GameObject*>(obj))
    DestroyNow(go);
  else if (auto* c = dynamic_cast<Component*>(obj))
    DestroyComponentNow(c);
  else
    Log::Error("DestroyImmediate: only scene objects and components can be destroyed");
}

void World::DontDestroyOnLoad(GameObject* go) {
  if (!go || go->isTemplate()) return;
  GameObject* root = go->transform()->root()->gameObject();
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->sceneId_ = GameObject::kPersistentScene;
    for (Transform* c : g->transform_->children_) stack.push_back(c->gameObject());
  }
}

void World::DestroyComponentNow(Component* c) {
  if (!c || c->destroyed_) return;
  GameObject* go = c->gameObject_;
  if (go->dying_) return;  // goes with its object, which is being destroyed now
  if (c == go->transform_) {
    Log::Error(Format("Destroy: the Transform of [{0}] cannot be destroyed alone", go->name()));
    return;
  }
  c->destroyed_ = true;
  if (auto* b = ComponentCast<Behaviour>(c)) {
    RefBase alive(c);  // OnDisable or OnDestroy may destroy the whole object at once
    OnBehaviourStateChanged(b);
    if (!alive.object()) return;
    StopCoroutines(b);
    if (b->awoken_ && (b->type().hooks & kHookOnDestroy)) b->OnDestroy();
    if (!alive.object()) return;
  }
  UnregisterComponent(c);
  auto& comps = go->components_;
  for (auto it = comps.begin(); it != comps.end(); ++it)
    if (it->get() == c) {
      comps.erase(it);
      break;
    }
}

void World::DestroyNow(GameObject* go) {
  // Already being destroyed: a hook of the dying tree asked again.
  if (!go || go->dying_) return;
  // Gather the tree, then disable, then destroy, then free.
  std::vector<GameObject*> tree;
  std::vector<GameObject*> stack{go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    tree.push_back(g);
    for (Transform* c : g->transform_->children_) stack.push_back(c->gameObject());
  }
  // A hook of a tree being destroyed may destroy one of its ancestors: the
  // subtree already in hand stays with the call that holds it, cut loose here.
  std::erase_if(tree, [](GameObject* g) { return g->dying_; });
  for (GameObject* g : tree) {
    auto& kids = g->transform_->children_;
    for (Transform* c : kids)
      if (c->gameObject()->dying_) c->parent_ = nullptr;
    std::erase_if(kids, [](Transform* c) { return c->gameObject()->dying_; });
  }
  for (GameObject* g : tree) g->dying_ = true;
  for (GameObject* g : tree)
    for (size_t i = 0; i < g->components_.size(); ++i)
      if (auto* b = ComponentCast<Behaviour>(g->components_[i].get())) {
        OnBehaviourStateChanged(b);
        StopCoroutines(b);
      }
  for (GameObject* g : tree)
    for (size_t i = 0; i < g->components_.size(); ++i)
      if (auto* b = ComponentCast<Behaviour>(g->components_[i].get()))
        if (b->awoken_ && (b->type().hooks & kHookOnDestroy)) {
          b->awoken_ = false;
          b->OnDestroy();
        }
  for (GameObject* g : tree)
    for (auto& c : g->components_) c->destroyed_ = true;
  if (Transform* p = go->transform_->parent_) {
    auto& sib = p->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), go->transform_), sib.end());
    go->transform_->parent_ = nullptr;
  }
  for (GameObject* g : tree) {
    if (!g->isTemplate()) {
      RemoveFromTag(g, g->tag_);
      for (auto& c : g->components_) UnregisterComponent(c.get());
    }
  }
  for (GameObject* g : tree) {
    size_t idx = g->worldIndex_;
    auto& objs = impl_->objects;
    std::unique_ptr<GameObject> owned = std::move(objs[idx]);
    if (idx + 1 != objs.size()) {
      objs[idx] = std::move(objs.back());
      objs[idx]->worldIndex_ = idx;
    }
    objs.pop_back();
    owned.reset();
  }
}

void World::ProcessDestroyQueue() {
  auto& timed = impl_->timedDestroys;
  for (size_t i = 0; i < timed.size();) {
    if (timed[i].first <= time_.time) {
      if (Object* o = timed[i].second.object()) Destroy(o);
      timed.erase(timed.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  // OnDestroy may destroy further objects: loop until the queue is empty.
  while (!impl_->destroyQueue.empty()) {
    auto queue = std::move(impl_->destroyQueue);
    impl_->destroyQueue.clear();
    for (auto& r : queue) {
      Object* o = r.object();
      if (!o) continue;
      if (auto* go = dynamic_cast<GameObject*>(o))
        DestroyNow(go);
      else if (auto* c = dynamic_cast<Component*>(o))
        DestroyComponentNow(c);
    }
  }
}

void World::AddToTag(GameObject* go) {
  TagList& l = impl_->tags[go->tag_];
  go->tagSlot_ = l.items.size();
  l.items.push_back(go);
}

void World::RemoveFromTag(GameObject* go, const std::string& tag) {
  auto it = impl_->tags.find(tag);
  if (it == impl_->tags.end()) return;
  TagList& l = it->second;
  if (go->tagSlot_ >= l.items.size() || l.items[go->tagSlot_] != go) return;
  l.items[go->tagSlot_] = nullptr;
  if (++l.dead * 2 < l.items.size()) return;
  size_t w = 0;
  for (GameObject* g : l.items)
    if (g) {
      g->tagSlot_ = w;
      l.items[w++] = g;
    }
  l.items.resize(w);
  l.dead = 0;
}

GameObject* World::FindWithTag(const std::string& tag) const {
  auto it = impl_->tags.find(tag);
  if (it == impl_->tags.end()) return nullptr;
  for (GameObject* g : it->second.items)
    if (g && g->activeInHierarchy()) return g;
  return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  auto it = impl_->tags.find(tag);
  if (it == impl_->tags.end()) return out;
  for (GameObject* g : it->second.items)
    if (g && g->activeInHierarchy()) out.push_back(g);
  return out;
}

GameObject* World::Find(const std::string& name) const {
  GameObject* best = nullptr;
  for (auto& g : impl_->objects)
    if (!g->isTemplate() && g->activeInHierarchy() && g->name() == name)
      if (!best || g->serial() < best->serial()) best = g.get();
  return best;
}

GameObject* World::FindPath(const std::string& path) const {
  const size_t slash = path.find('/');
  const std::string root = path.substr(0, slash);
  for (GameObject* go : RootGameObjects()) {
    if (go->name() != root) continue;
    if (slash == std::string::npos) return go;
    if (Transform* t = go->transform()->Find(path.substr(slash + 1))) return t->gameObject();
  }
  return nullptr;
}

namespace {
// The type's own list and its registered subtypes' lists (game code asks for
// a few types every frame: one allocation for the answer, none for the walk).
template <class F>
void ForTypeLists(const std::unordered_map<const TypeInfo*, TypeList>& byType, const TypeInfo& t, F&& f) {
  if (auto it = byType.find(&t); it != byType.end()) f(it->second);
  for (const TypeInfo* d : t.derived) ForTypeLists(byType, *d, f);
}

bool Found(const Component* c, bool includeInactive) {
  return includeInactive || c->gameObject()->activeInHierarchy();
}
bool BySerial(const Component* a, const Component* b) { return a->serial() < b->serial(); }
}  // namespace

std::vector<Component*> World::FindObjectsOfType(const TypeInfo& type, bool includeInactive) const {
  size_t most = 0;
  ForTypeLists(impl_->byType, type, [&](const TypeList& l) { most += l.items.size(); });
  std::vector<Component*> out;
  out.reserve(most);
  ForTypeLists(impl_->byType, type, [&](const TypeList& l) {
    for (Component* c : l.items)
      if (!c->destroyed_ && Found(c, includeInactive)) out.push_back(c);
  });
  std::sort(out.begin(), out.end(), BySerial);
  return out;
}

void World::FindObjectsOfType(const TypeInfo& type, TypeListCache& cache, std::vector<Component*>& out,
                              bool includeInactive) const {
  // Each change adds one to one list's count, so the sum over the lists
  // moves whenever the set of listed components does.
  uint64_t changes = 0;
  ForTypeLists(impl_->byType, type, [&](const TypeList& l) { changes += l.changes; });
  if (cache.world != this || cache.changes != changes) {
    cache.world = this;
    cache.changes = changes;
    cache.listed.clear();
    ForTypeLists(impl_->byType, type, [&](const TypeList& l) {
      cache.listed.insert(cache.listed.end(), l.items.begin(), l.items.end());
    });
    std::sort(cache.listed.begin(), cache.listed.end(), BySerial);
  }
  out.clear();
  for (Component* c : cache.listed)
    if (!c->destroyed_ && Found(c, includeInactive)) out.push_back(c);
}

std::vector<GameObject*> World::AllGameObjects(bool includeTemplates) const {
  std::vector<GameObject*> out;
  for (auto& g : impl_->objects)
    if (includeTemplates || !g->isTemplate()) out.push_back(g.get());
  std::sort(out.begin(), out.end(), [](GameObject* a, GameObject* b) { return a->serial() < b->serial(); });
  return out;
}

std::vector<GameObject*> World::RootGameObjects() const {
  std::vector<GameObject*> out;
  for (GameObject* g : AllGameObjects())
    if (!g->transform()->parent()) out.push_back(g);
  return out;
}

void World::OnTagChanged(GameObject* go, const std::string& oldTag) {
  if (go->isTemplate()) return;
  RemoveFromTag(go, oldTag);
  AddToTag(go);
}

// --- behaviours -------------------------------------------------------------

void World::OnBehaviourStateChanged(Behaviour* b) {
  GameObject* go = b->gameObject_;
  bool should = b->enabled_ && !b->destroyed_ && !go->dying_ && go->activeInHierarchy_;
  if (should == b->live_) return;
  uint32_t hooks = b->type().hooks;
  auto& im = *impl_;
  if (should) {
    b->live_ = true;
    if (hooks & kHookOnEnable) {
      RefBase alive(b);  // OnEnable may destroy b's object at once
      b->OnEnable();
      if (!alive.object()) return;
    }
    if (!b->live_) return;
    if (b->started_) {
      for (int l = 0; l < 3; ++l)
        if ((hooks & ListHook(l)) && b->slots_[l] < 0) im.lists[l].Add(b, b->slots_[l]);
    } else if (!b->pendingStart_) {
      b->pendingStart_ = true;
      im.pendingStart.emplace_back(b);
    }
  } else {
    b->live_ = false;
    b->asleep_ = false;
    for (int l = 0; l < 3; ++l)
      if (b->slots_[l] >= 0) {
        im.lists[l].items[static_cast<size_t>(b->slots_[l])] = nullptr;
        im.lists[l].asleep[static_cast<size_t>(b->slots_[l])] = 0;
        im.lists[l].Refresh(static_cast<size_t>(b->slots_[l]));
        im.lists[l].dead++;
        b->slots_[l] = -1;
      }
    if (hooks & kHookOnDisable) b->OnDisable();
  }
}

void World::ActivateTree(GameObject* go) { go->RefreshActive(); }

bool World::Sleep(Behaviour* b) {
  if (!b || !b->live_) return false;
  bool listed = false;
  for (int l = 0; l < 3; ++l)
    if (b->slots_[l] >= 0) {
      impl_->lists[l].asleep[static_cast<size_t>(b->slots_[l])] = 1;
      impl_->lists[l].Refresh(static_cast<size_t>(b->slots_[l]));
      listed = true;
    }
  if (!listed) return false;
  b->asleep_ = true;
  b->transform()->SleepersHere();
  return true;
}

void World::Wake(Behaviour* b) {
  if (!b || !b->asleep_) return;
  b->asleep_ = false;
  for (int l = 0; l < 3; ++l)  // the lists are gone while the world is torn down
    if (auto& list = impl_->lists[l]; b->slots_[l] >= 0 && static_cast<size_t>(b->slots_[l]) < list.asleep.size()) {
      list.asleep[static_cast<size_t>(b->slots_[l])] = 0;
      list.Refresh(static_cast<size_t>(b->slots_[l]));
    }
}

void World::WakeMoved(Transform* t) {
  t->sleepersHere_ = false;
  GameObject* go = t->gameObject();
  for (size_t i = 0; i < go->components_.size(); ++i)
    if (auto* b = ComponentCast<Behaviour>(go->components_[i].get()); b && b->asleep_) {
      Wake(b);
      b->OnWake();
    }
}

size_t World::liveBehaviourCount(int list) const {
  auto& l = impl_->lists[list];
  return l.items.size() - l.dead;
}

// --- sequences --------------------------------------------------------------

CoHandle World::StartCoroutine(Behaviour* owner, Co co) {
  if (!co) return {};
  if (!owner || !owner->gameObject()->activeInHierarchy()) {
    Log::Error(Format("Coroutine couldn't be started because the game object '{0}' is inactive!",
                      owner ? owner->name() : std::string("?")));
    return {};
  }
  auto rec = std::make_unique<CoRecord>();
  rec->id = impl_->nextCoId++;
  rec->world = this;
  rec->owner = owner;
  rec->root = co.Release();
  rec->root.promise().record = rec.get();
  rec->leaf = rec->root;
  CoRecord* r = rec.get();
  impl_->coroutines.push_back(std::move(rec));
  CoHandle h{r->id};
  r->running = true;
  r->root.resume();
  r->running = false;
  if (r->done || r->killed) {
    auto& v = impl_->coroutines;
    for (auto it = v.begin(); it != v.end(); ++it)
      if (it->get() == r) {
        v.erase(it);
        break;
      }
  }
  return h;
}

void World::StopCoroutine(Behaviour* owner, CoHandle h) {
  auto& v = impl_->coroutines;
  for (auto it = v.begin(); it != v.end(); ++it) {
    CoRecord* r = it->get();
    if (r->id == h.id && r->owner == owner) {
      if (r->running || impl_->resuming) {
        r->killed = true;
      } else {
        v.erase(it);
      }
      return;
    }
  }
}

void World::StopCoroutines(Behaviour* owner) {
  auto& v = impl_->coroutines;
  for (size_t i = 0; i < v.size();) {
    CoRecord* r = v[i].get();
    if (r->owner == owner) {
      if (r->running || impl_->resuming) {
        r->killed = true;
        ++i;
      } else {
        v.erase(v.begin() + static_cast<long>(i));
      }
    } else {
      ++i;
    }
  }
}

namespace {
bool Ready(const CoRecord& r, const Time& t, bool endOfFrame) {
  if (r.done || r.killed) return false;
  if (endOfFrame) return r.wait.kind == WaitKind::EndOfFrame;
  if (r.wait.kind == WaitKind::EndOfFrame) return false;
  if (r.frame >= t.frameCount) return false;  // never in the frame it started waiting
  switch (r.wait.kind) {
    case WaitKind::NextFrame:
    case WaitKind::None:
      return true;
    // A microsecond of slack: sums of float frame times fall just short.
    case WaitKind::Seconds:
      return t.time + 1e-6 >= r.due;
    case WaitKind::RealSeconds:
      return t.unscaledTime + 1e-6 >= r.due;
    case WaitKind::Until:
      return !r.wait.pred || r.wait.pred();
    case WaitKind::EndOfFrame:
      return false;
  }
  return false;
}
}  // namespace

static void ResumeSequences(std::vector<std::unique_ptr<CoRecord>>& v, const Time& t, bool endOfFrame,
                            bool& resuming) {
  resuming = true;
  size_t n = v.size();
  for (size_t i = 0; i < n && i < v.size(); ++i) {
    CoRecord* r = v[i].get();
    if (!Ready(*r, t, endOfFrame)) continue;
    r->running = true;
    r->leaf.resume();
    r->running = false;
  }
  resuming = false;
  v.erase(std::remove_if(v.begin(), v.end(),
                         [](const std::unique_ptr<CoRecord>& r) { return r->done || r->killed; }),
          v.end());
}

// --- scenes -----------------------------------------------------------------

void World::SetSceneBuilder(SceneBuilder build, SceneExists exists, SceneStager stage) {
  sceneBuilder_ = std::move(build);
  sceneExists_ = std::move(exists);
  sceneStager_ = std::move(stage);
}

bool World::LoadScene(const std::string& name) {
  if (!sceneExists_ || !sceneExists_(name)) {
    Log::Error(Format("Scene '{0}' couldn't be loaded: there is no scene of that name", name));
    return false;
  }
  impl_->pendingScene = name;
  return true;
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(const std::string& name) {
  if (!sceneExists_ || !sceneExists_(name)) {
    Log::Error(Format("Scene '{0}' couldn't be loaded: there is no scene of that name", name));
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  op->sceneName = name;
  op->framesLeft = asyncFrames_;
  impl_->asyncOps.push_back(op);
  return op;
}

bool World::LoadSceneNow(const std::string& name) {
  std::vector<GameObject*> roots;
  bool staged = false;
  if (sceneStager_) {
    staging_ = true;
    staged = sceneStager_(*this, name, roots);
    staging_ = false;
  }
  if (!staged && (sceneStager_ || !sceneExists_ || !sceneExists_(name))) {
    Log::Error(Format("Scene '{0}' couldn't be loaded: there is no scene of that name", name));
    return false;
  }
  // By Ref: the current scene's OnDestroy may destroy one at once.
  std::vector<Ref<GameObject>> held(roots.begin(), roots.end());
  ReplaceScene(name, true, staged ? &held : nullptr);
  return true;
}

void World::ReplaceSceneWithEmpty(const std::string& name) { ReplaceScene(name, false); }

void World::ReplaceScene(const std::string& name, bool build, std::vector<Ref<GameObject>>* staged) {
  for (WorldSystem* s : Systems()) s->OnSceneUnloading();
  // By Ref: an OnDestroy may destroy another root at once.
  std::vector<Ref<GameObject>> roots;
  for (GameObject* g : RootGameObjects())
    if (g->sceneId_ == activeSceneId_) roots.emplace_back(g);
  for (auto& g : roots) DestroyNow(g.get());
  ++activeSceneId_;
  activeScene_ = name;
  if (staged) {
    // Waking one root may destroy another: they are held by Ref.
    for (auto& g : *staged)
      if (g) FinishConstruction(g.get());
  } else if (build && sceneBuilder_) {
    sceneBuilder_(*this, name);
  }
  sceneLoaded.Invoke(name);
}

void World::ProcessSceneLoads() {
  auto& ops = impl_->asyncOps;
  if (!ops.empty()) {
    auto op = ops.front();
    if (op->framesLeft > 1) {
      --op->framesLeft;
      // Reaches 0.9 on the frame before the one that activates the scene, so
      // a caller polling once per frame sees 0.9 before done.
      float steps = static_cast<float>(std::max(asyncFrames_ - 1, 1));
      op->progress = std::clamp(0.9f * static_cast<float>(asyncFrames_ - op->framesLeft) / steps, 0.f, 0.9f);
    } else {
      op->progress = 0.9f;
      if (op->allowSceneActivation) {
        ops.erase(ops.begin());
        ReplaceScene(op->sceneName, true);
        op->progress = 1.f;
        op->isDone = true;
        op->completed.Invoke();
      }
    }
  }
  if (!impl_->pendingScene.empty()) {
    std::string name = std::move(impl_->pendingScene);
    impl_->pendingScene.clear();
    ReplaceScene(name, true);
  }
}

// --- systems ----------------------------------------------------------------

size_t World::NextSystemSlot() {
  static std::atomic<size_t> next{0};
  return next++;
}

void World::AddSystem(std::type_index key, std::unique_ptr<WorldSystem> sys) {
  WorldSystem* raw = sys.get();
  systems_.emplace(key, std::move(sys));
  // New lists, not an edit: a phase walking the old one keeps it.
  auto lists = std::make_shared<SystemLists>(*systemOrder_);
  auto byOrder = [](WorldSystem* a, WorldSystem* b) { return a->Order() < b->Order(); };
  lists->all.push_back(raw);
  std::stable_sort(lists->all.begin(), lists->all.end(), byOrder);
  // The same order in every phase: where it joins among the others of its
  // order is where it stands in `all`.
  for (auto& phase : lists->phase) {
    phase.push_back(raw);
    std::stable_sort(phase.begin(), phase.end(), byOrder);
  }
  systemOrder_ = std::move(lists);
}

void World::Idle(WorldSystem* s, WorldSystem::Phase p) {
  const auto& now = systemOrder_->phase[p];
  if (std::find(now.begin(), now.end(), s) == now.end()) return;
  auto lists = std::make_shared<SystemLists>(*systemOrder_);
  auto& phase = lists->phase[p];
  phase.erase(std::find(phase.begin(), phase.end(), s));
  systemOrder_ = std::move(lists);
}

void WorldSystem::FixedStep(float) { world_.Idle(this, kFixedStep); }
void WorldSystem::BeginFrame() { world_.Idle(this, kBeginFrame); }
void WorldSystem::PostUpdate() { world_.Idle(this, kPostUpdate); }
void WorldSystem::PostLateUpdate() { world_.Idle(this, kPostLateUpdate); }
void WorldSystem::Render() { world_.Idle(this, kRender); }

// --- the frame --------------------------------------------------------------

namespace {
template <class F>
void RunList(HookList& list, F&& call) {
  // In the list's order, each entry as it stands when the run gets to it: a
  // call may add entries (called in this run), or remove, wake or put to
  // sleep entries ahead, so the word is read again after every call. The
  // bits are read before the behaviour: a sleeper costs no visit.
  for (size_t w = 0; w < list.toCall.size(); ++w)
    for (uint64_t ahead = list.toCall[w]; ahead;) {
      const int bit = std::countr_zero(ahead);
      call(list.items[w * 64 + static_cast<size_t>(bit)]);
      // The entries after this one, as they stand now.
      ahead = bit == 63 ? 0 : list.toCall[w] & (~uint64_t{0} << bit << 1);
    }
}

void Compact(HookList& list) {
  size_t w = 0;
  for (size_t i = 0; i < list.items.size(); ++i)
    if (Behaviour* b = list.items[i]) {
      list.asleep[w] = list.asleep[i];
      list.items[w++] = b;
    }
  list.items.resize(w);
  list.asleep.resize(w);
  list.toCall.assign((w + 63) / 64, 0);
  for (size_t i = 0; i < w; ++i) list.Refresh(i);
  list.dead = 0;
}
}  // namespace

void World::Frame(float dt) {
  // The system loops walk the list as it stood when the phase began: a
  // system created inside a phase (a first System<T>() from a callback)
  // joins from the next phase.
  if (!(dt >= 0)) dt = 0;  // refuses NaN and negative frame times
  auto& im = *impl_;
  // 1. time
  ++time_.frameCount;
  time_.unscaledDeltaTime = dt;
  time_.unscaledTime += dt;
  time_.deltaTime = std::min(dt, Time::kMaximumDeltaTime) * time_.timeScale;
  time_.time += time_.deltaTime;

  // 2. Start
  if (!im.pendingStart.empty()) {
    auto pending = std::move(im.pendingStart);
    im.pendingStart.clear();
    for (auto& ref : pending) {
      Behaviour* b = ref.get();
      if (!b) continue;
      b->pendingStart_ = false;
      if (!b->live_ || b->started_) continue;
      b->started_ = true;
      uint32_t hooks = b->type().hooks;
      if (hooks & kHookStart) b->Start();
      if (!ref || !b->live_) continue;  // Start destroyed or disabled it
      for (int l = 0; l < 3; ++l)
        if ((hooks & ListHook(l)) && b->slots_[l] < 0) im.lists[l].Add(b, b->slots_[l]);
    }
  }

  // 3. fixed steps
  const double step = time_.fixedDeltaTime;
  fixedAccumulator_ += time_.deltaTime;
  while (fixedAccumulator_ + 1e-9 >= step && step > 0) {
    fixedAccumulator_ -= step;
    float saved = time_.deltaTime;
    time_.inFixedStep = true;
    time_.deltaTime = time_.fixedDeltaTime;
    time_.fixedTime += step;
    RunList(im.lists[kFixed], [](Behaviour* b) { b->FixedUpdate(); });
    for (WorldSystem* s : Systems(WorldSystem::kFixedStep)) s->FixedStep(time_.fixedDeltaTime);
    time_.deltaTime = saved;
    time_.inFixedStep = false;
  }

  // 4. input
  for (WorldSystem* s : Systems(WorldSystem::kBeginFrame)) s->BeginFrame();
  // 5. Update
  RunList(im.lists[kUpdate], [](Behaviour* b) { b->Update(); });
  // 6. sequences, then animation and tweens
  ResumeSequences(im.coroutines, time_, false, im.resuming);
  for (WorldSystem* s : Systems(WorldSystem::kPostUpdate)) s->PostUpdate();
  // 7. scene loads
  ProcessSceneLoads();
  // 8. LateUpdate
  RunList(im.lists[kLate], [](Behaviour* b) { b->LateUpdate(); });
  for (WorldSystem* s : Systems(WorldSystem::kPostLateUpdate)) s->PostLateUpdate();
  // 9. render
  for (WorldSystem* s : Systems(WorldSystem::kRender)) s->Render();
  // 10. end of frame
  if (endOfFrameWaits_) {
    endOfFrameWaits_ = false;  // set again by any that waits for the next frame's end
    ResumeSequences(im.coroutines, time_, true, im.resuming);
  }
  // 11. destruction
  ProcessDestroyQueue();
  for (int l = 0; l < 3; ++l) {
    HookList& list = im.lists[l];
    if (list.dead == 0) continue;
    Compact(list);
    for (size_t i = 0; i < list.items.size(); ++i) list.items[i]->slots_[l] = static_cast<int32_t>(i);
  }
}

}  // namespace engine
