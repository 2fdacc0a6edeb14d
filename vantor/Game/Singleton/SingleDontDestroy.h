#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "vantor/Game/Singleton/SingletonSlot.h"

namespace Vantor::Game::Singleton {

/// A component of class T of which one lives across scene loads. The first
/// one created registers itself and survives loads; a later copy destroys
/// its own scene object. A subclass that extends Awake runs this one first.
template <class T>
class SingleDontDestroy : public engine::Behaviour {
 public:
  /// The registered component, or nullptr when none (or destroyed).
  static T* instance() { return instance_.get(); }
  static void SetInstance(T* value) { instance_ = value; }

  void Awake() override { TakeSingletonSlot(instance_, this, true); }

 private:
  inline static engine::Ref<T> instance_;
};

/// A component of class T of which one lives per scene: the first of a newly
/// loaded scene takes the place of the previous scene's destroyed one.
template <class T>
class SingleTemp : public engine::Behaviour {
 public:
  static T* instance() { return instance_.get(); }
  static void SetInstance(T* value) { instance_ = value; }

  void Awake() override { TakeSingletonSlot(instance_, this, false); }

 private:
  inline static engine::Ref<T> instance_;
};

}  // namespace Vantor::Game::Singleton
