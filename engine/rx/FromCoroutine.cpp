/*
 * Turns a coroutine into a stream: each subscription calls make afresh and runs the result inside
 * a wrapper that emits once it ends.
 */
#include "engine/rx/FromCoroutine.h"

#include <memory>

namespace engine::rx {
namespace {

Co RunThenEmit(Co inner, Observer<Unit> obs, std::shared_ptr<bool> ended) {
  co_await std::move(inner);
  *ended = true;
  obs.OnNext(Unit{});
  obs.OnCompleted();
}

}  // namespace

Observable<Unit> FromCoroutine(Behaviour* owner, std::function<Co()> make) {
  Ref<Behaviour> ref(owner);
  return Observable<Unit>([ref, make](const Observer<Unit>& obs) {
    Behaviour* b = ref.get();
    if (!b || !make) return;
    // Shared with the wrapper, because OnCompleted runs the teardown from inside the coroutine,
    // which must not then be stopped.
    auto ended = std::make_shared<bool>(false);
    CoHandle h = b->StartCoroutine(RunThenEmit(make(), obs, ended));
    if (!h) return;
    obs.state()->AddTeardown([ref, h, ended] {
      if (*ended) return;  // it is finishing by itself
      if (Behaviour* o = ref.get()) o->StopCoroutine(h);
    });
  });
}

}  // namespace engine::rx
