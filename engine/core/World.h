#pragma once
// The world: every scene object, the frame loop, destruction, instantiation,
// look-ups by tag and type, timed sequences and scene replacement.
//
// One frame (Frame(dt)), in this order:
//  1. time: deltaTime = min(dt, 1/3) * timeScale
//  2. Start for enabled behaviours that have not started
//  3. fixed steps of 0.02 s: FixedUpdate, then the systems' FixedStep
//     (physics steps and delivers trigger callbacks)
//  4. the systems' BeginFrame (input state for the frame)
//  5. Update
//  6. sequences waiting a frame, seconds or a condition resume
//     then the systems' PostUpdate (animation, tweens)
//  7. scene load progress; a finished load replaces the scene
//  8. LateUpdate, then the systems' PostLateUpdate
//  9. the systems' Render (windowed only)
// 10. sequences waiting for the end of the frame resume
// 11. objects destroyed this frame are disabled, destroyed and freed
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"

namespace engine {

class World;

/// An engine module that takes part in the frame (physics, input, animation,
/// tweens, rendering). Created on first use with World::System<T>().
class WorldSystem {
 public:
  explicit WorldSystem(World& w) : world_(w) {}
  virtual ~WorldSystem() = default;
  /// Systems run in ascending order within each phase.
  virtual int Order() const { return 0; }
  // The frame's hooks. A system that does not override one is left out of
  // that phase once the empty hook has been reached (see World::Idle).
  virtual void FixedStep(float dt);
  virtual void BeginFrame();
  virtual void PostUpdate();
  virtual void PostLateUpdate();
  virtual void Render();
  /// Called before the scene's objects are destroyed by a scene replacement.
  virtual void OnSceneUnloading() {}
  World& world() const { return world_; }

  /// The frame's phases, in the order they run.
  enum Phase { kFixedStep, kBeginFrame, kPostUpdate, kPostLateUpdate, kRender, kPhases };

 private:
  World& world_;
};

/// An asynchronous scene load.
struct AsyncOperation {
  std::string sceneName;
  float progress = 0;  ///< 0..0.9 while loading, 1 when done
  bool isDone = false;
  bool allowSceneActivation = true;
  int framesLeft = 0;
  Event<> completed;
};

/// Builds the objects of a named scene into the world (the scene-file loader
/// installs one; tests install their own). Returns false for an unknown name.
using SceneBuilder = std::function<bool(World&, const std::string& name)>;
using SceneExists = std::function<bool(const std::string& name)>;
/// Builds a named scene's objects under construction while the current scene
/// still stands (they join the scene that replaces it) and hands over their
/// roots; false, with nothing of it left, for an unknown or broken scene.
using SceneStager = std::function<bool(World&, const std::string& name, std::vector<GameObject*>& roots)>;

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // --- objects -----------------------------------------------------------
  GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
  /// An object whose components wait for FinishConstruction before Awake:
  /// loaders create a whole tree, fill in fields, then finish it.
  GameObject* CreateUnderConstruction(std::string name, Transform* parent = nullptr);
  void FinishConstruction(GameObject* root);
  /// An object of the template store: never active, never found, survives
  /// scene loads; Instantiate copies it.
  GameObject* CreateTemplate(std::string name, Transform* parent = nullptr);
  /// Deep copy of an object tree with its components; references inside the
  /// copy are remapped to the copy. Awake/OnEnable run at once for active
  /// objects, Start at the next frame. nullptr when a hook destroyed the copy
  /// at once (a second singleton).
  GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                          Transform* parent = nullptr);
  /// Copies an object tree as Instantiate does, references inside the copy
  /// remapped, but wakes nothing: loaders finish the copy with the rest of
  /// their file. Into the template store, or as objects under construction
  /// that wait for FinishConstruction (a `parent` must be of the same kind).
  /// `copies`, when given, receives every original object and component with
  /// its copy, sorted by original.
  enum class CopyInto { Templates, UnderConstruction };
  GameObject* Copy(const GameObject& original, Transform* parent, CopyInto into,
                   std::vector<std::pair<const Object*, Object*>>* copies = nullptr);
  /// Copies the component's object and returns the copy's matching component.
  template <class T>
  T* Instantiate(const T& component, const Vec3& position, const Quat& rotation) {
    return static_cast<T*>(InstantiateComponent(component, position, rotation));
  }

  /// Destroys a scene object (with its children) or a component at the end
  /// of the frame, or after `delay` game seconds.
  void Destroy(Object* obj, float delay = 0);
  void DestroyImmediate(Object* obj);
  void DontDestroyOnLoad(GameObject* go);

  GameObject* FindWithTag(const std::string& tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
  /// First active root-level or nested object with this name (for tools and tests).
  GameObject* Find(const std::string& name) const;
  /// The object at a path such as "Shop/Guns Panel/1/Buy": the first root
  /// with the first name that holds the rest as a child path (names may hold
  /// spaces), or nullptr.
  GameObject* FindPath(const std::string& path) const;
  /// Components of the type (and its registered subtypes) on active objects,
  /// in creation order.
  std::vector<Component*> FindObjectsOfType(const TypeInfo& type, bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    InitTypeTraits<T>();
    std::vector<T*> out;
    const std::vector<Component*> all = FindObjectsOfType(TypeOf<T>(), includeInactive);
    out.reserve(all.size());
    for (Component* c : all)
      if (auto* p = ComponentCast<T>(c)) out.push_back(p);
    return out;
  }
  /// What the kept form of FindObjectsOfType walked last for one type:
  /// every listed component of the type and its registered subtypes (on
  /// active objects or not), by serial, as of a count of their lists'
  /// changes.
  struct TypeListCache {
    const World* world = nullptr;
    uint64_t changes = 0;
    std::vector<Component*> listed;
  };
  /// FindObjectsOfType(type, includeInactive) into `out` (cleared first),
  /// for a caller that asks every frame: the type's lists are walked and
  /// sorted again only once a component of the type or a subtype has joined
  /// or left them since `cache` was filled; otherwise the kept list is
  /// filtered.
  void FindObjectsOfType(const TypeInfo& type, TypeListCache& cache, std::vector<Component*>& out,
                         bool includeInactive = false) const;
  template <class T>
  T* FindObjectOfType() const {
    auto v = FindObjectsOfType<T>();
    return v.empty() ? nullptr : v.front();
  }
  /// Every live scene object, in creation order (templates excluded).
  std::vector<GameObject*> AllGameObjects(bool includeTemplates = false) const;
  /// Root objects of the active scene and the surviving set, in creation order.
  std::vector<GameObject*> RootGameObjects() const;

  // --- time and frames ------------------------------------------------------
  void Frame(float dt);
  Time& time() { return time_; }
  const Time& time() const { return time_; }

  // --- scenes -----------------------------------------------------------------
  /// With a stager, LoadSceneNow builds the scene once, before the current
  /// one goes, instead of asking `exists` and then `build`.
  void SetSceneBuilder(SceneBuilder build, SceneExists exists, SceneStager stage = nullptr);
  const std::string& activeSceneName() const { return activeScene_; }
  /// Loads a scene by name: takes effect at step 7 of this frame. False (and
  /// no operation) for an unknown name.
  bool LoadScene(const std::string& name);
  /// Loads over several frames; nullptr for an unknown name.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  /// Replaces the scene now (used by tools and the first scene of a program).
  bool LoadSceneNow(const std::string& name);
  /// Destroys every object of the active scene (not surviving ones) and
  /// starts an empty scene with this name.
  void ReplaceSceneWithEmpty(const std::string& name);
  /// Frames an asynchronous load takes before it finishes (at least 1).
  void SetAsyncLoadFrames(int frames) { asyncFrames_ = frames < 1 ? 1 : frames; }
  Event<std::string> sceneLoaded;

  // --- systems --------------------------------------------------------------
  // Game code asks for systems on every query; a slot per type makes the
  // look-up an index instead of hashing the type's name.
  template <class T>
  T& System() {
    const size_t slot = SystemSlot<T>();
    if (slot < systemSlots_.size() && systemSlots_[slot]) [[likely]]
      return static_cast<T&>(*systemSlots_[slot]);
    return FirstSystem<T>(slot);
  }
  template <class T>
  T* FindSystem() const {
    const size_t slot = SystemSlot<T>();
    if (slot < systemSlots_.size() && systemSlots_[slot]) return static_cast<T*>(systemSlots_[slot]);
    auto it = systems_.find(std::type_index(typeid(T)));
    return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // --- sleep ----------------------------------------------------------------
  /// Skips a started, live behaviour in the FixedUpdate, Update and LateUpdate
  /// lists while it keeps its places there, so that woken it runs where it
  /// always did. It wakes by Wake, by leaving the lists (disabled,
  /// destroyed), and when its object's transform moves (OnWake tells it).
  /// False, and nothing changes, for a behaviour in none of the lists.
  bool Sleep(Behaviour* b);
  /// Woken in a list being run, it is called in this run if its place is
  /// still ahead.
  void Wake(Behaviour* b);

  // --- engine internal ------------------------------------------------------
  void OnBehaviourStateChanged(Behaviour* b);
  /// A transform with sleepers on its object moved.
  void WakeMoved(Transform* t);
  CoHandle StartCoroutine(Behaviour* owner, Co co);
  void StopCoroutine(Behaviour* owner, CoHandle h);
  void StopCoroutines(Behaviour* owner);
  void OnTagChanged(GameObject* go, const std::string& oldTag);
  void RegisterComponent(Component* c);
  void UnregisterComponent(Component* c);
  void ActivateTree(GameObject* go);
  size_t liveBehaviourCount(int list) const;

 private:
  struct Impl;
  void AddSystem(std::type_index key, std::unique_ptr<WorldSystem> sys);
  static size_t NextSystemSlot();
  // Out of line, so that the look-up above stays a few inlined instructions.
  template <class T>
  [[gnu::noinline]] T& FirstSystem(size_t slot) {
    T* found = nullptr;
    if (auto it = systems_.find(std::type_index(typeid(T))); it != systems_.end()) {
      found = static_cast<T*>(it->second.get());
    } else {
      auto sys = std::make_unique<T>(*this);
      found = sys.get();
      AddSystem(std::type_index(typeid(T)), std::move(sys));
    }
    if (slot >= systemSlots_.size()) systemSlots_.resize(slot + 1, nullptr);
    systemSlots_[slot] = found;
    return *found;
  }
  template <class T>
  static size_t SystemSlot() {
    static const size_t slot = NextSystemSlot();
    return slot;
  }
  /// The systems in phase order, and for each phase those that take part.
  struct SystemLists {
    std::vector<WorldSystem*> all;
    std::vector<WorldSystem*> phase[WorldSystem::kPhases];
  };
  /// A list of systems held for the length of a walk (see systemOrder_).
  struct SystemWalk {
    std::shared_ptr<const SystemLists> lists;
    const std::vector<WorldSystem*>* list;
    auto begin() const { return list->begin(); }
    auto end() const { return list->end(); }
  };
  SystemWalk Systems() const { return {systemOrder_, &systemOrder_->all}; }
  SystemWalk Systems(WorldSystem::Phase p) const { return {systemOrder_, &systemOrder_->phase[p]}; }
  friend class WorldSystem;
  friend struct WaitAwaiter;
  /// `s` reached the empty hook of phase `p`: it leaves that phase's list
  /// (from the next walk of it; nothing is lost, the hook does nothing).
  void Idle(WorldSystem* s, WorldSystem::Phase p);
  Component* InstantiateComponent(const Component& original, const Vec3& position, const Quat& rotation);
  GameObject* InstantiateImpl(const GameObject& original, Transform* parent, const Vec3* position,
                              const Quat* rotation, const Component* want, Component** found);
  /// The copy under construction; `map` gets original -> copy, sorted.
  GameObject* CopyTree(const GameObject& original, Transform* parent, int sceneId,
                       std::vector<std::pair<const Object*, Object*>>& map);
  GameObject* NewObject(std::string name, Transform* parent, int sceneId);
  void AddToTag(GameObject* go);
  void RemoveFromTag(GameObject* go, const std::string& tag);
  void DestroyNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void ProcessDestroyQueue();
  void ProcessSceneLoads();
  void ReplaceScene(const std::string& name, bool build, std::vector<Ref<GameObject>>* staged = nullptr);
  /// Roots under construction join the next scene while a stager runs.
  int ConstructionSceneId() const { return staging_ ? activeSceneId_ + 1 : activeSceneId_; }

  Time time_;
  double fixedAccumulator_ = 0;
  // Some sequence began to wait for the end of the frame since the last
  // end-of-frame pass (without one, that pass would resume nothing).
  bool endOfFrameWaits_ = false;
  std::string activeScene_;
  int activeSceneId_ = 2;
  int asyncFrames_ = 2;
  SceneBuilder sceneBuilder_;
  SceneExists sceneExists_;
  SceneStager sceneStager_;
  bool staging_ = false;
  std::unordered_map<std::type_index, std::unique_ptr<WorldSystem>> systems_;
  // Replaced, never edited, when a system is added or leaves a phase: each
  // phase walks the list it began with, without copying it every phase.
  std::shared_ptr<const SystemLists> systemOrder_ = std::make_shared<const SystemLists>();
  std::vector<WorldSystem*> systemSlots_;  // by SystemSlot<T>(), filled on first use
  std::unique_ptr<Impl> impl_;
};

/// World::FindObjectsOfType<T> for a caller that asks every frame about a
/// type whose components seldom come and go: the same answers, with the
/// walk and sort kept between calls (World::TypeListCache).
template <class T>
class ObjectsOfType {
 public:
  /// As w.FindObjectsOfType<T>(includeInactive); valid until the next call.
  const std::vector<T*>& Find(const World& w, bool includeInactive = false) {
    InitTypeTraits<T>();
    w.FindObjectsOfType(TypeOf<T>(), cache_, found_, includeInactive);
    out_.clear();
    for (Component* c : found_)
      if (auto* p = ComponentCast<T>(c)) out_.push_back(p);
    return out_;
  }

 private:
  World::TypeListCache cache_;
  std::vector<Component*> found_;
  std::vector<T*> out_;
};

}  // namespace engine
