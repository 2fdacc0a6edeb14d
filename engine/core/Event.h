#pragma once
// engine::Event<Args...>: an event with subscribers. Subscribers wired in
// scene data (a target object and one of its registered operations) are
// called first, in the order they were wired; subscribers added from code
// follow in the order they subscribed. Copying an event copies only the
// wired subscribers, as copying a scene object copies its scene data.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"

namespace engine {

/// One (target, operation) call wired in scene data.
struct PersistentCall {
  RefBase target;
  const MethodInfo* op = nullptr;
};

template <class... Args>
class Event {
  static_assert(sizeof...(Args) <= 1, "events carry at most one payload");

 public:
  using Handler = std::function<void(const Args&...)>;
  using Id = uint64_t;

  Event() = default;
  Event(const Event& o) : persistent_(o.persistent_) {}
  Event& operator=(const Event& o) {
    persistent_ = o.persistent_;
    return *this;
  }

  Id AddListener(Handler h) {
    Id id = ++nextId_;
    listeners_.push_back({id, std::move(h)});
    return id;
  }
  void RemoveListener(Id id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
      if (it->id == id) {
        listeners_.erase(it);
        return;
      }
  }
  void RemoveAllListeners() { listeners_.clear(); }

  /// Wires a call from scene data; false when the operation's shape does not
  /// fit the payload.
  bool AddPersistent(Object* target, const MethodInfo* op) {
    if (!op) return false;
    if (op->shape != MethodShape::Void && op->shape != MethodShape::VoidArg) return false;
    if constexpr (sizeof...(Args) == 0) {
      if (op->shape != MethodShape::Void) return false;
    }
    PersistentCall c;
    c.target.SetObject(target);
    c.op = op;
    persistent_.push_back(std::move(c));
    return true;
  }
  std::vector<PersistentCall>& Persistent() { return persistent_; }
  const std::vector<PersistentCall>& Persistent() const { return persistent_; }

  size_t Count() const { return persistent_.size() + listeners_.size(); }

  void Invoke(const Args&... args) const {
    // Copies guard against subscribers changing the lists while called.
    auto calls = persistent_;
    for (auto& c : calls) {
      Object* t = c.target.object();
      if (!t) continue;
      if (c.op->shape == MethodShape::Void) {
        c.op->callVoid(t);
      } else if constexpr (sizeof...(Args) == 1) {
        c.op->callArg(t, ToVariant(args...));
      }
    }
    auto ls = listeners_;
    for (auto& l : ls) l.fn(args...);
  }

 private:
  struct Listener {
    Id id;
    Handler fn;
  };
  std::vector<PersistentCall> persistent_;
  std::vector<Listener> listeners_;
  Id nextId_ = 0;
};

}  // namespace engine
