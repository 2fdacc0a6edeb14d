/*
 * Refs share the target's Anchor and count themselves in it, not in the object, so holding a Ref
 * doesn't keep the target alive. The object's destructor clears the anchor's target, after which
 * its Refs read null, and the last side to let go frees the anchor.
 */
#pragma once
// Ref<T>: the one way to hold another object. It reads as none once its
// target has been destroyed (freed), never as a dangling pointer.
#include <cstddef>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(Object* o) { Attach(o); }
  RefBase(const RefBase& o) : a_(o.a_) {
    if (a_) ++a_->refs;
  }
  RefBase(RefBase&& o) noexcept : a_(o.a_) { o.a_ = nullptr; }
  RefBase& operator=(const RefBase& o) {
    // Without this check, Detach would clear the very a_ that is read next.
    if (this != &o) {
      Detach();
      a_ = o.a_;
      if (a_) ++a_->refs;
    }
    return *this;
  }
  RefBase& operator=(RefBase&& o) noexcept {
    if (this != &o) {
      Detach();
      a_ = o.a_;
      o.a_ = nullptr;
    }
    return *this;
  }
  ~RefBase() { Detach(); }

  /// The target, or nullptr when none or destroyed.
  Object* object() const { return a_ ? a_->target : nullptr; }
  void SetObject(Object* o) {
    Detach();
    Attach(o);
  }
  void Reset() { Detach(); }

 protected:
  // Overwrites a_ without releasing it, so callers must have detached first.
  void Attach(Object* o) {
    if (o) {
      a_ = o->AnchorForRef();
      ++a_->refs;
    }
  }
  void Detach() {
    if (a_) {
      // A count of zero alone isn't enough: a living object still points to its anchor and reuses
      // it for the next Ref.
      if (--a_->refs == 0 && a_->target == nullptr) delete a_;
      a_ = nullptr;
    }
  }
  Anchor* a_ = nullptr;
};

template <class T>
class Ref : public RefBase {
 public:
  using element_type = T;
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : RefBase(Up(p)) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : RefBase(o) {}

  Ref& operator=(T* p) {
    SetObject(Up(p));
    return *this;
  }
  Ref& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }

  T* get() const { return static_cast<T*>(object()); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }

  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  // Two Refs whose targets were destroyed compare equal, since both read null.
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  static Object* Up(T* p) { return p ? static_cast<Object*>(p) : nullptr; }
};

}  // namespace engine
