#pragma once
// A small state machine of named states with bool parameters. Transitions
// fire on parameter conditions, on the state's exit time, or both; the
// current state's name is what game code waits for ("On", "Idle"). It steps
// after Update on game time, or on unscaled time so that pause menus still
// move while the time scale is 0. One layer (layer 0).
//
// Scene data: parameters, states and transitions are lists of the records
// below. A transition from "Any" leaves whatever state is current.
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/PoseBlender.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {

class AnimationSystem;

enum class AnimatorUpdateMode { Normal = 0, UnscaledTime = 1 };

struct AnimatorParameter {
  std::string name;
  bool defaultBool = false;
};

struct AnimatorState {
  std::string name;
  float length = 1;  ///< seconds of one pass of its motion
  float speed = 1;
  bool loop = false;
  Ref<AnimationClip> motion = nullptr;  ///< the clip it plays, if any (repeated when `loop`)
};

/// Holds when the bool parameter equals `value`.
struct AnimatorCondition {
  std::string parameter;
  bool value = true;
};

struct AnimatorTransition {
  static constexpr const char* kAnyState = "Any";
  std::string from;  ///< a state name, or "Any"
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;  ///< normalized time of `from` at which it may leave
  float duration = 0;  ///< seconds of blending; the current state changes at its end
};

/// What GetCurrentAnimatorStateInfo reports.
struct AnimatorStateInfo {
  std::string name;
  float length = 0;
  float normalizedTime = 0;
  bool loop = false;
  bool IsName(const std::string& n) const { return name == n; }
};

class Animator : public Behaviour {
 public:
  ~Animator() override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  AnimatorUpdateMode updateMode() const { return updateMode_; }
  void SetUpdateMode(AnimatorUpdateMode m) { updateMode_ = m; }
  float speed() const { return speed_; }
  void SetSpeed(float s) { speed_ = s; }

  // Building in code (tests, tools); scene data fills the same lists.
  void AddParameter(const std::string& name, bool defaultValue = false);
  void AddState(const AnimatorState& state);
  void AddTransition(const AnimatorTransition& transition);
  /// The state entered first (the first state when empty).
  void SetDefaultState(const std::string& name);
  const std::vector<AnimatorState>& states() const { return states_; }

  /// An unknown parameter is reported with a warning and ignored (reads false).
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;

  /// The current state's name on a layer; empty for a layer other than 0 or
  /// an animator without states.
  const std::string& GetCurrentStateName(int layer = 0) const;
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
  bool IsInTransition(int layer = 0) const;
  /// Jumps to a state at once (normalized time 0); false for an unknown name.
  bool Play(const std::string& stateName);
  /// Back to the default state with every parameter at its default.
  void Rebind();

  /// Advances by dt seconds and poses what the states' clips move (the
  /// AnimationSystem calls it each frame).
  void Step(float dt, bool pose = true);

 private:
  static const bool kRegistered;
  struct Compiled {
    struct Condition {
      int parameter;
      bool value;
    };
    struct Transition {
      int from;  // -1: any state
      int to;
      std::vector<Condition> conditions;
      bool hasExitTime;
      float exitTime;
      float duration;
    };
    std::vector<Transition> transitions;
    // Indices into transitions, each list in their order: those from any
    // state, and by the state they leave.
    std::vector<uint32_t> fromAny;
    std::vector<std::vector<uint32_t>> fromState;
    int defaultState = -1;
  };
  void EnsureCompiled() const;
  void Compile() const;
  int FindParameter(const std::string& name) const;
  int FindState(const std::string& name) const;
  bool Holds(const Compiled::Transition& t) const;
  void Enter(int state);
  float NormalizedTime(int state, float time) const;
  void Advance(float dt);
  void Pose();

  // Scene data.
  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorState> states_;
  std::vector<AnimatorTransition> transitions_;
  std::string defaultState_;
  AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
  float speed_ = 1;

  // Runtime.
  mutable Compiled compiled_;
  mutable bool dirty_ = true;
  mutable std::vector<char> values_;
  mutable int current_ = -1;
  mutable float time_ = 0;
  mutable int next_ = -1;  // target of a running transition
  mutable float nextTime_ = 0;
  mutable float transitionTime_ = 0;
  mutable float transitionDuration_ = 0;
  mutable size_t reported_ = 0;  // transitions whose faults were logged
  mutable std::string reportedDefault_;
  bool wasDisabled_ = false;
  PoseBlender pose_;
  AnimationSystem* system_ = nullptr;
};

}  // namespace engine
