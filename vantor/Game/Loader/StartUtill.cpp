/*
 * Wraps an asynchronous load as an observable: ToObservable binds the operation to a coroutine,
 * and RunAsyncOperation polls it once a frame and reports to the observer.
 */
#include "vantor/Game/Loader/StartUtill.h"

#include "engine/core/Log.h"
#include "engine/rx/FromCoroutine.h"

namespace Vantor::Game::Loader {

engine::rx::Observable<float> StartUtill::ToObservable(engine::Behaviour* owner,
                                                       std::shared_ptr<engine::AsyncOperation> asyncOperation) {
  if (!asyncOperation) {
    engine::Log::Error("[ToObservable]: asyncOperation is unll");
    return engine::rx::Observable<float>([](const engine::rx::Observer<float>&) {});
  }
  // The lambda holds the shared pointer, which keeps the operation alive until the sequence runs.
  return engine::rx::FromCoroutine<float>(
      owner, [asyncOperation](engine::rx::Observer<float> o, engine::rx::CancelToken token) {
        return RunAsyncOperation(asyncOperation, std::move(o), std::move(token));
      });
}

engine::Co StartUtill::RunAsyncOperation(std::shared_ptr<engine::AsyncOperation> asyncOperation,
                                         engine::rx::Observer<float> observer,
                                         engine::rx::CancelToken cancelToken) {
  while (!asyncOperation->isDone && !cancelToken.IsCancellationRequested()) {
    observer.OnNext(asyncOperation->progress);
    co_await engine::NextFrame();
  }
  // A cancelled sequence ends silently, so subscribers do not take it for a finished load.
  if (cancelToken.IsCancellationRequested()) co_return;
  // The loop stops without reporting the value reached at the end, so it is sent here; an
  // operation already done emits just this one value.
  observer.OnNext(asyncOperation->progress);
  observer.OnCompleted();
}

}  // namespace Vantor::Game::Loader
