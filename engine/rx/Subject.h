#pragma once
// A stream fed by hand: OnNext delivers to the present subscribers in the
// order they subscribed; OnCompleted completes them all. A subscriber that
// arrives after completion receives only the completion. Copies of a
// Subject share it.
#include <algorithm>
#include <memory>
#include <vector>

#include "engine/rx/Observable.h"

namespace engine::rx {

template <class T>
class Subject {
 public:
  void OnNext(const T& value) const {
    if (core_->completed) return;
    auto observers = core_->observers;  // subscribers may come and go meanwhile
    for (const Observer<T>& o : observers) o.OnNext(value);
    Prune();
  }
  void OnCompleted() const {
    if (core_->completed) return;
    core_->completed = true;
    auto observers = std::move(core_->observers);
    core_->observers.clear();
    for (const Observer<T>& o : observers) o.OnCompleted();
  }
  bool IsCompleted() const { return core_->completed; }
  bool HasObservers() const {
    Prune();
    return !core_->observers.empty();
  }

  Observable<T> AsObservable() const {
    std::weak_ptr<Core> weak = core_;
    return Observable<T>([weak](const Observer<T>& o) {
      auto core = weak.lock();
      if (!core) return;  // the subject is gone: nothing will ever come
      if (core->completed) {
        o.OnCompleted();
        return;
      }
      core->observers.push_back(o);
      const SubscriptionState* key = o.state().get();
      o.state()->AddTeardown([weak, key] {
        if (auto c = weak.lock())
          std::erase_if(c->observers, [key](const Observer<T>& x) { return x.state().get() == key; });
      });
    });
  }
  Subscription Subscribe(std::function<void(const T&)> onNext, std::function<void()> onCompleted = {}) const {
    return AsObservable().Subscribe(std::move(onNext), std::move(onCompleted));
  }

 private:
  struct Core {
    std::vector<Observer<T>> observers;
    bool completed = false;
  };
  void Prune() const {
    std::erase_if(core_->observers, [](const Observer<T>& o) { return !o.state()->Alive(); });
  }
  std::shared_ptr<Core> core_ = std::make_shared<Core>();
};

}  // namespace engine::rx
