#pragma once
#include <cstring>
#include <type_traits>

#include "engine/core/Routine.h"

namespace Vantor::State {

/// A state: one entity object and one of its member routines. Calling it
/// makes a fresh routine of that member on that object. Two StateMethods are
/// equal when they name the same object and the same member, which is how an
/// entity asks whether its machine is in a given state.
class StateMethod {
 public:
  StateMethod() = default;  ///< none

  template <class T>
  StateMethod(T* obj, engine::BoolRoutine (T::*member)()) : obj_(obj), identity_(Identity(obj)) {
    static_assert(sizeof(member) <= sizeof(mem_), "member pointer too large");
    std::memcpy(mem_, &member, sizeof(member));
    invoke_ = [](void* o, const unsigned char* m) {
      engine::BoolRoutine (T::*mp)();
      std::memcpy(&mp, m, sizeof(mp));
      return (static_cast<T*>(o)->*mp)();
    };
  }

  /// A new routine of the member; none for a missing state.
  engine::BoolRoutine operator()() const { return invoke_ ? invoke_(obj_, mem_) : engine::BoolRoutine(); }
  explicit operator bool() const { return invoke_ != nullptr; }

  friend bool operator==(const StateMethod& a, const StateMethod& b) {
    if (!a.invoke_ || !b.invoke_) return false;
    // The class the member was named through does not matter: an overridden
    // state named through the base and through the derived class is one state.
    return a.identity_ == b.identity_ && std::memcmp(a.mem_, b.mem_, sizeof a.mem_) == 0;
  }

 private:
  template <class T>
  static const void* Identity(T* obj) {
    if constexpr (std::is_polymorphic_v<T>)
      return dynamic_cast<const void*>(obj);  // the whole object, whatever base names it
    else
      return obj;
  }

  void* obj_ = nullptr;             ///< as the member's class sees it, for the call
  const void* identity_ = nullptr;  ///< the object itself, for equality
  unsigned char mem_[16] = {};
  engine::BoolRoutine (*invoke_)(void*, const unsigned char*) = nullptr;
};

}  // namespace Vantor::State
