#pragma once
#include <algorithm>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

/// Something that takes a raised value.
template <class T>
class IMessageEvent {
 public:
  virtual ~IMessageEvent() = default;
  virtual void OnRaised(T value) = 0;
};

/// A data asset that fans one value out to every enabled listener, in the
/// order they were enabled.
template <class T>
class BaseEvent : public engine::Asset {
 public:
  void Add(IMessageEvent<T>* listener) {
    if (std::find(messages.begin(), messages.end(), listener) == messages.end()) messages.push_back(listener);
  }
  void Remove(IMessageEvent<T>* listener) {
    messages.erase(std::remove(messages.begin(), messages.end(), listener), messages.end());
  }
  /// Listeners must not enable or disable listeners of this event meanwhile.
  void Raise(T value) {
    for (IMessageEvent<T>* m : messages) m->OnRaised(value);
  }

  // Listeners remove themselves when disabled (and so before they are freed).
  std::vector<IMessageEvent<T>*> messages;
};

/// A component that passes what its event raises on to its response.
template <class T, class E, class R>
class BaseEventListener : public engine::Behaviour, public IMessageEvent<T> {
 public:
  void OnEnable() override {
    if (baseEvent) baseEvent->Add(this);
  }
  void OnDisable() override {
    if (baseEvent) baseEvent->Remove(this);
  }
  void OnRaised(T value) override { eventResponse.Invoke(value); }

  engine::Ref<E> baseEvent;
  R eventResponse;
};
