#pragma once
// Timed sequences as streams. The sequence starts when a subscriber
// subscribes (once per subscriber) and belongs to `owner`: it stops when the
// owner is deactivated or destroyed (and the stream then never completes),
// and disposing the subscription stops it.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/rx/Observable.h"

namespace engine::rx {

/// Emits Unit once when the sequence ends, then completes.
Observable<Unit> FromCoroutine(Behaviour* owner, std::function<Co()> make);

/// The sequence itself feeds the observer (progress values and the
/// completion) and may check the token to see that nobody listens anymore.
template <class T>
Observable<T> FromCoroutine(Behaviour* owner, std::function<Co(Observer<T>, CancelToken)> make) {
  Ref<Behaviour> ref(owner);
  return Observable<T>([ref, make](const Observer<T>& obs) {
    Behaviour* b = ref.get();
    if (!b || !make) return;
    CoHandle h = b->StartCoroutine(make(obs, CancelToken{obs.state()}));
    if (!h) return;
    obs.state()->AddTeardown([ref, h] {
      if (Behaviour* o = ref.get()) o->StopCoroutine(h);
    });
  });
}

}  // namespace engine::rx
