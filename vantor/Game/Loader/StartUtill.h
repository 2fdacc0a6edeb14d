#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/World.h"
#include "engine/rx/Observable.h"

namespace Vantor::Game::Loader {

/// Turns the engine's asynchronous scene load into a stream of progress
/// values (0 to 1) that completes when the load is done.
class StartUtill {
 public:
  /// The progress stream; its sequence runs under `owner`. Without an
  /// operation (a scene the engine cannot load) it logs
  /// "[ToObservable]: asyncOperation is unll" and never emits.
  static engine::rx::Observable<float> ToObservable(engine::Behaviour* owner,
                                                    std::shared_ptr<engine::AsyncOperation> asyncOperation);
  /// The sequence behind the stream: the progress every frame until done,
  /// then the final value and the completion.
  static engine::Co RunAsyncOperation(std::shared_ptr<engine::AsyncOperation> asyncOperation,
                                      engine::rx::Observer<float> observer, engine::rx::CancelToken cancelToken);
};

}  // namespace Vantor::Game::Loader
