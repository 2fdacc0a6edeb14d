#pragma once
// The clip player: named clips, each with its own playback state; Play,
// Stop, Rewind, CrossFade and Blend. States advance on game time after the
// frame's Update (AnimationSystem), so a clip started in Update has moved by
// that frame's delta time when the next Update looks at it. Where nothing is
// posed, the frames are played when the player or a state is next looked at
// (Sync), one by one as they came, so every value read is the same.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/PoseBlender.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {

class AnimationSystem;

class Animation : public Behaviour {
  using States = std::vector<std::unique_ptr<AnimationState>>;

 public:
  ~Animation() override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  /// The default clip (Play() without a name plays it).
  AnimationClip* clip() const { return clip_.get(); }
  void SetClip(AnimationClip* c);
  bool playAutomatically() const { return playAutomatically_; }
  void SetPlayAutomatically(bool v) { playAutomatically_ = v; }
  /// Wrap mode for clips whose own mode is Default.
  WrapMode wrapMode() const { return wrapMode_; }
  void SetWrapMode(WrapMode m) { wrapMode_ = m; }

  /// Adds a clip under a name (the clip's own name when empty); an existing
  /// name is replaced.
  void AddClip(AnimationClip* clip, const std::string& name = "");
  int GetClipCount() const;
  AnimationClip* GetClip(const std::string& name) const;

  /// The state of a clip by name, or nullptr.
  AnimationState* operator[](const std::string& name) const;

  /// Plays the default clip; false without one.
  bool Play();
  /// Plays the named clip at full weight and stops the others; a clip that
  /// is already playing goes on from where it is. False (and an error) for
  /// an unknown name.
  bool Play(const std::string& name);
  /// Fades the named clip in to full weight over `fadeLength` seconds and
  /// the others out; they stop when faded out.
  void CrossFade(const std::string& name, float fadeLength = 0.3f);
  /// Fades the named clip towards a weight without touching the others.
  void Blend(const std::string& name, float targetWeight = 1, float fadeLength = 0.3f);
  /// Stops and rewinds every clip.
  void Stop();
  void Stop(const std::string& name);
  void Rewind();
  void Rewind(const std::string& name);

  /// Any clip playing (also one that is fading out).
  bool isPlaying() const;
  bool IsPlaying(const std::string& name) const;

  /// Advances every playing clip and poses the objects their curves move
  /// (the AnimationSystem calls it each frame it poses, after Sync).
  void Step(float dt, bool pose = true);
  /// Plays the frames the system has passed since the states were last
  /// looked at, while this player was live.
  void Sync() const {
    if (counting_ && synced_ != system_->steps()) CatchUp();
  }

  // Iteration over the states, in the order the clips were added.
  class Iterator {
   public:
    explicit Iterator(States::const_iterator it) : it_(it) {}
    AnimationState& operator*() const { return **it_; }
    AnimationState* operator->() const { return it_->get(); }
    Iterator& operator++() {
      ++it_;
      return *this;
    }
    bool operator!=(const Iterator& o) const { return it_ != o.it_; }
    bool operator==(const Iterator& o) const { return it_ == o.it_; }

   private:
    States::const_iterator it_;
  };
  Iterator begin() const;
  Iterator end() const;

 private:
  static const bool kRegistered;
  void EnsureStates() const;
  AnimationState* Find(const std::string& name) const;
  AnimationState* FindOrReport(const std::string& name, const char* op) const;
  void CatchUp() const;
  void StepStates(float dt) const;

  Ref<AnimationClip> clip_;
  std::vector<Ref<AnimationClip>> clips_;
  bool playAutomatically_ = true;
  WrapMode wrapMode_ = WrapMode::Default;

  mutable States states_;
  mutable bool built_ = false;
  PoseBlender pose_;
  AnimationSystem* system_ = nullptr;
  friend class AnimationSystem;
  size_t systemSlot_ = 0;
  bool counting_ = false;         // live and registered: the system's frames are its frames
  mutable uint64_t synced_ = 0;  // the system's frames played so far
};

}  // namespace engine
