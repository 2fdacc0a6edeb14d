#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "vantor/Game/Singleton/SingletonSlot.h"

namespace Vantor::Controllers {

/// The second copy of the surviving singleton base; it behaves exactly as
/// Vantor::Game::Singleton::SingleDontDestroy and keeps its own slot per T.
template <class T>
class SingleDontDestroy : public engine::Behaviour {
 public:
  static T* instance() { return instance_.get(); }
  static void SetInstance(T* value) { instance_ = value; }

  void Awake() override { Vantor::Game::Singleton::TakeSingletonSlot(instance_, this, true); }

 private:
  inline static engine::Ref<T> instance_;
};

}  // namespace Vantor::Controllers
