#pragma once
// Behaviours: components with the lifecycle hooks. Only the hooks a type
// overrides are called (detected when the type registers). Hooks are public
// so the registry can see the overrides.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Time.h"

namespace engine {

class Collider;
struct Time;

class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  /// Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const { return live_; }
  /// Skipped by the world's FixedUpdate, Update and LateUpdate lists
  /// (World::Sleep) until woken.
  bool asleep() const { return asleep_; }

  // Hooks (see docs/architecture.md for what exists when each runs).
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider* other) { (void)other; }
  virtual void OnTriggerStay(Collider* other) { (void)other; }
  virtual void OnTriggerExit(Collider* other) { (void)other; }
  /// Told when the world wakes this sleeping behaviour because its object's
  /// transform moved. It may run inside a pose change (a physics sync):
  /// note the waking, change nothing else.
  virtual void OnWake() {}

  /// Runs the sequence at once up to its first wait; it then belongs to this
  /// behaviour and stops when the object is deactivated or destroyed.
  CoHandle StartCoroutine(Co co);
  void StopCoroutine(CoHandle h);
  void StopAllCoroutines();

  /// The world's clock (shortcut for world()->time()).
  const Time& time() const;

 private:
  friend class World;
  friend class GameObject;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // hooks currently active (enabled and active in hierarchy)
  bool pendingStart_ = false;
  bool asleep_ = false;
  int32_t slots_[3] = {-1, -1, -1};  // positions in the world's fixed/update/late lists
};

}  // namespace engine
