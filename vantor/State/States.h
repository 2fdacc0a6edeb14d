#pragma once
#include "engine/core/Routine.h"
#include "vantor/State/StateMethod.h"

namespace Vantor::State {

/// The small machine that drives every entity. The entity writes each state
/// as a routine yielding bools, and advances the machine once per frame. A
/// routine that pauses with true keeps running; one that pauses with false
/// or ends hands over to the pending state (or leaves the machine idle). The
/// first step of the next state runs at the next Update, never in the frame
/// the old one ended.
class States {
 public:
  /// Created idle, then `first` is set at once (its routine exists; its
  /// first step runs at the first Update).
  explicit States(StateMethod first);

  /// Records the pending state. While a routine runs, the switch waits for
  /// the hand-over (the last call wins; none cancels it). While idle, the
  /// switch happens at once.
  void SetState(StateMethod value);
  /// Advances the running routine one step and hands over when it ends or
  /// pauses with false.
  void Update();

  bool isIdle() const { return !running_; }
  const StateMethod& currentState() const { return currentState_; }
  const StateMethod& newState() const { return newState_; }

  /// Equal when `m` is given and is the current state.
  friend bool operator==(const States& s, const StateMethod& m) { return m && s.currentState_ == m; }
  friend bool operator!=(const States& s, const StateMethod& m) { return !(s == m); }
  /// Two machines are equal when their current states are equal.
  friend bool operator==(const States& a, const States& b) { return a == b.currentState_; }

 private:
  engine::BoolRoutine enumState_;
  bool running_ = false;
  StateMethod newState_;
  StateMethod currentState_;
};

}  // namespace Vantor::State
