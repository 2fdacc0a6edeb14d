#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace Vantor::Game::Singleton {

/// The creation step every singleton base shares: the first component of
/// class T takes the slot (and, when it survives, marks its object to survive
/// scene loads); a later one destroys its own scene object.
template <class T, class Self>
void TakeSingletonSlot(engine::Ref<T>& slot, Self* self, bool surviveLoads) {
  T* me = dynamic_cast<T*>(self);
  if (!slot && me) {
    slot = me;
    if (surviveLoads) self->world()->DontDestroyOnLoad(self->gameObject());
    return;
  }
  if (slot.get() != me) self->world()->Destroy(self->gameObject());
}

}  // namespace Vantor::Game::Singleton
