/*
 * Runs a state machine by index over lists that are given by name. Compile resolves the names
 * lazily, whenever dirty_ is set, and drops transitions it cannot resolve; calls that depend on
 * the result go through EnsureCompiled first. Each frame Step lets Advance move the clocks and
 * start at most one transition, then Pose hands the clips' weighted samples to the PoseBlender.
 * current_ and time_ describe the running state, and next_ is 0 or more only while a transition
 * blends.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"

namespace engine {

Animator::~Animator() {
  if (system_) system_->Remove(this);
}

void Animator::Awake() {
  EnsureCompiled();
  system_ = &world()->System<AnimationSystem>();
  system_->Add(this);
}

// Until OnDisable has run once, wasDisabled_ is false and nothing is reset, so a state chosen by
// Play beforehand survives.
void Animator::OnEnable() {
  // Coming back after being switched off starts over, as a freshly loaded one would.
  if (wasDisabled_) Rebind();
  wasDisabled_ = false;
}

void Animator::OnDisable() { wasDisabled_ = true; }

void Animator::AddParameter(const std::string& name, bool defaultValue) {
  parameters_.push_back({name, defaultValue});
  dirty_ = true;
}

void Animator::AddState(const AnimatorState& state) {
  states_.push_back(state);
  dirty_ = true;
}

void Animator::AddTransition(const AnimatorTransition& transition) {
  transitions_.push_back(transition);
  dirty_ = true;
}

void Animator::SetDefaultState(const std::string& name) {
  defaultState_ = name;
  dirty_ = true;
}

// Const because the getters compile too, which is why the runtime fields are mutable. Additions
// only set dirty_, so many of them in a row cost one compile.
void Animator::EnsureCompiled() const {
  if (dirty_) Compile();
}

// A linear search that returns the first match, so with duplicate names the later entry is not
// reached by name.
int Animator::FindParameter(const std::string& name) const {
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == name) return static_cast<int>(i);
  return -1;
}

int Animator::FindState(const std::string& name) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

void Animator::Compile() const {
  dirty_ = false;
  // The lists only grow, so values and the current state's index stay valid.
  for (size_t i = values_.size(); i < parameters_.size(); ++i) values_.push_back(parameters_[i].defaultBool);

  const std::string& who = name();
  compiled_.transitions.clear();
  for (size_t i = 0; i < transitions_.size(); ++i) {
    const AnimatorTransition& src = transitions_[i];
    Compiled::Transition t{};
    // -1 stands both for "Any" and for a name that was not found, so the check below compares the
    // name again to tell them apart.
    t.from = src.from == AnimatorTransition::kAnyState ? -1 : FindState(src.from);
    t.to = FindState(src.to);
    t.hasExitTime = src.hasExitTime;
    t.exitTime = src.exitTime;
    t.duration = src.duration;
    std::string fault;
    if (t.from < 0 && src.from != AnimatorTransition::kAnyState)
      fault = Format("leaves unknown state \"{0}\"", src.from);
    else if (t.to < 0)
      fault = Format("enters unknown state \"{0}\"", src.to);
    else if (src.conditions.empty() && !src.hasExitTime)
      fault = "has neither a condition nor an exit time";
    for (const AnimatorCondition& c : src.conditions) {
      int p = FindParameter(c.parameter);
      if (p < 0 && fault.empty()) fault = Format("tests unknown parameter \"{0}\"", c.parameter);
      // p may be -1 here, but then a fault is set and the transition is dropped below, so Holds
      // never indexes values_ with it.
      t.conditions.push_back({p, c.value});
    }
    if (!fault.empty()) {
      if (i >= reported_)
        Log::Error(Format("[Animator] {0}: transitions[{1}] {2}; it is ignored", who, i, fault));
      continue;
    }
    compiled_.transitions.push_back(std::move(t));
  }
  compiled_.fromAny.clear();
  compiled_.fromState.assign(states_.size(), {});
  // The lists hold positions in compiled_.transitions, which differ from those in transitions_
  // once a faulty one is skipped: if entry 1 of 3 is dropped, entry 2 gets index 1. Their order
  // matters, as Advance fires the first transition that holds.
  for (size_t i = 0; i < compiled_.transitions.size(); ++i) {
    const int from = compiled_.transitions[i].from;
    (from < 0 ? compiled_.fromAny : compiled_.fromState[static_cast<size_t>(from)]).push_back(static_cast<uint32_t>(i));
  }

  compiled_.defaultState = states_.empty() ? -1 : 0;
  if (!defaultState_.empty()) {
    int d = FindState(defaultState_);
    if (d >= 0)
      compiled_.defaultState = d;
    else if (reportedDefault_ != defaultState_)
      Log::Error(Format("[Animator] {0}: unknown default state \"{1}\"; the first state is used", who,
                        defaultState_));
    reportedDefault_ = defaultState_;
  }
  reported_ = transitions_.size();  // a later change reports only what it adds
  // Only an animator that has no state yet enters the default here; recompiling in mid-play leaves
  // the running state and its time alone.
  if (current_ < 0 && compiled_.defaultState >= 0) {
    current_ = compiled_.defaultState;
    time_ = 0;
  }
}

void Animator::SetBool(const std::string& name, bool value) {
  EnsureCompiled();
  int p = FindParameter(name);
  if (p < 0) {
    Log::Warning(Format("[Animator.SetBool] {0}: no parameter named \"{1}\"", this->name(), name));
    return;
  }
  values_[static_cast<size_t>(p)] = value;
}

bool Animator::GetBool(const std::string& name) const {
  EnsureCompiled();
  int p = FindParameter(name);
  if (p < 0) {
    Log::Warning(Format("[Animator.GetBool] {0}: no parameter named \"{1}\"", this->name(), name));
    return false;
  }
  return values_[static_cast<size_t>(p)] != 0;
}

const std::string& Animator::GetCurrentStateName(int layer) const {
  static const std::string kNone;
  EnsureCompiled();
  if (layer != 0 || current_ < 0) return kNone;
  return states_[static_cast<size_t>(current_)].name;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  EnsureCompiled();
  AnimatorStateInfo info;
  if (layer != 0 || current_ < 0) return info;
  const AnimatorState& s = states_[static_cast<size_t>(current_)];
  info.name = s.name;
  info.length = s.length;
  info.loop = s.loop;
  // time_ is not folded for looping states, so this can run past 1: 5 seconds into a state of
  // length 2 gives 2.5.
  info.normalizedTime = NormalizedTime(current_, time_);
  return info;
}

// The state being left stays current until the blend ends, so GetCurrentStateName still gives the
// old name while this is true.
bool Animator::IsInTransition(int layer) const {
  EnsureCompiled();
  return layer == 0 && next_ >= 0;
}

bool Animator::Play(const std::string& stateName) {
  EnsureCompiled();
  int s = FindState(stateName);
  if (s < 0) {
    Log::Error(Format("[Animator.Play] {0}: no state named \"{1}\"", name(), stateName));
    return false;
  }
  // Enter restarts the state even if it is already current, and cuts off a running transition.
  Enter(s);
  return true;
}

void Animator::Rebind() {
  EnsureCompiled();
  for (size_t i = 0; i < parameters_.size(); ++i) values_[i] = parameters_[i].defaultBool;
  if (compiled_.defaultState >= 0) Enter(compiled_.defaultState);
}

void Animator::Enter(int state) {
  current_ = state;
  time_ = 0;
  next_ = -1;
}

float Animator::NormalizedTime(int state, float time) const {
  float len = states_[static_cast<size_t>(state)].length;
  return len > 0 ? time / len : 1;  // a state without length is at its end at once
}

// All conditions must match and the exit time, if used, must be reached in the current state. With
// a length of 2 and an exitTime of 0.75 that is from time_ 1.5 on; a state of length 0 counts as
// being at 1.
bool Animator::Holds(const Compiled::Transition& t) const {
  for (const auto& c : t.conditions)
    if ((values_[static_cast<size_t>(c.parameter)] != 0) != c.value) return false;
  return !t.hasExitTime || NormalizedTime(current_, time_) >= t.exitTime;
}

void Animator::Step(float dt, bool pose) {
  EnsureCompiled();
  if (current_ < 0) return;
  Advance(dt);
  if (pose) Pose();
}

void Animator::Pose() {
  auto add = [this](int state, float time, float weight) {
    const AnimatorState& s = states_[static_cast<size_t>(state)];
    AnimationClip* clip = s.motion.get();
    if (!clip) return;
    float len = clip->length();
    float at = len <= 0 ? 0 : s.loop ? Math::Repeat(time, len) : Math::Clamp(time, 0, len);
    pose_.Add(*transform(), *clip, at, weight);
  };
  // Along a transition the next state's clip takes over.
  float k = next_ >= 0 && transitionDuration_ > 0 ? Math::Clamp01(transitionTime_ / transitionDuration_) : 0;
  // With 0.1 of a 0.4 second transition done, k is 0.25 and the two clips weigh 0.75 and 0.25.
  add(current_, time_, 1 - k);
  if (next_ >= 0) add(next_, nextTime_, k);
  pose_.Apply();
}

void Animator::Advance(float dt) {
  dt *= speed_;
  time_ += dt * states_[static_cast<size_t>(current_)].speed;
  if (next_ >= 0) {
    // A running transition finishes before any other is considered.
    nextTime_ += dt * states_[static_cast<size_t>(next_)].speed;
    transitionTime_ += dt;
    if (transitionTime_ >= transitionDuration_) {
      current_ = next_;
      // The time gathered during the blend is kept, so the new state does not start over. Its own
      // transitions are first tested on the next step.
      time_ = nextTime_;
      next_ = -1;
    }
    return;
  }
  const Compiled::Transition* fire = nullptr;
  // Skipping a target that is already current keeps a bool left true from re-entering the same
  // state every frame.
  for (uint32_t i : compiled_.fromAny)  // from "Any" first
    if (const auto& t = compiled_.transitions[i]; t.to != current_ && Holds(t)) {
      fire = &t;
      break;
    }
  if (!fire && static_cast<size_t>(current_) < compiled_.fromState.size())
    for (uint32_t i : compiled_.fromState[static_cast<size_t>(current_)])
      if (const auto& t = compiled_.transitions[i]; Holds(t)) {
        fire = &t;
        break;
      }
  if (!fire) return;
  // Without a duration the change happens within this step; otherwise current_ stays, and the new
  // state's clock starts to run with the next step.
  if (fire->duration <= 0) {
    Enter(fire->to);
    return;
  }
  next_ = fire->to;
  nextTime_ = 0;
  transitionTime_ = 0;
  transitionDuration_ = fire->duration;
}

namespace {
// Constants in one source file are initialized in the order written, so the records are registered
// before the Animator whose lists hold them.
const auto& kUpdateMode =
    RegisterEnum<AnimatorUpdateMode>("AnimatorUpdateMode", {{"Normal", 0}, {"UnscaledTime", 1}});
const auto kRegParameter = Register<AnimatorParameter>("AnimatorParameter")
                               .Field("name", &AnimatorParameter::name)
                               .Field("defaultBool", &AnimatorParameter::defaultBool);
const auto kRegState = Register<AnimatorState>("AnimatorState")
                           .Field("name", &AnimatorState::name)
                           .Field("length", &AnimatorState::length)
                           .Field("speed", &AnimatorState::speed)
                           .Field("loop", &AnimatorState::loop)
                           .Field("motion", &AnimatorState::motion);
const auto kRegCondition = Register<AnimatorCondition>("AnimatorCondition")
                               .Field("parameter", &AnimatorCondition::parameter)
                               .Field("value", &AnimatorCondition::value);
const auto kRegTransition = Register<AnimatorTransition>("AnimatorTransition")
                                .Field("from", &AnimatorTransition::from)
                                .Field("to", &AnimatorTransition::to)
                                .Field("conditions", &AnimatorTransition::conditions)
                                .Field("hasExitTime", &AnimatorTransition::hasExitTime)
                                .Field("exitTime", &AnimatorTransition::exitTime)
                                .Field("duration", &AnimatorTransition::duration);
}  // namespace

// A static member, so its initializer may name the private fields. The comma drops the
// registration's result and leaves plain true.
const bool Animator::kRegistered = (Register<Animator, Behaviour>("Animator")
                                        .Field("parameters", &Animator::parameters_)
                                        .Field("states", &Animator::states_)
                                        .Field("transitions", &Animator::transitions_)
                                        .Field("defaultState", &Animator::defaultState_)
                                        .Field("updateMode", &Animator::updateMode_)
                                        .Field("speed", &Animator::speed_)
                                        .Method("Rebind", &Animator::Rebind),
                                    true);

}  // namespace engine
