#include "vantor/State/States.h"

namespace Vantor::State {

States::States(StateMethod first) { SetState(first); }

void States::SetState(StateMethod value) {
  newState_ = value;
  if (running_) return;
  if (!value) return;  // idle and nothing to start
  enumState_ = value();
  running_ = true;
  currentState_ = value;
  newState_ = StateMethod();
}

void States::Update() {
  if (!running_) return;
  if (enumState_.MoveNext() && enumState_.Current()) return;
  // Hand over. The old routine is dropped here; nothing more of it runs.
  StateMethod next = newState_;
  newState_ = StateMethod();
  currentState_ = next;
  if (next) {
    enumState_ = next();
    running_ = true;
  } else {
    enumState_.Reset();
    running_ = false;
  }
}

}  // namespace Vantor::State
