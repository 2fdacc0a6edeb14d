#pragma once
// Advances the clip players and animators of a world once per frame, after
// Update and the sequences (PostUpdate). Players register when they wake and
// leave when they are freed; only active, enabled ones advance. Posing (the
// clips' curves written into transforms) can be switched off where nothing
// is drawn: clips move models only, so the game plays the same without it.
// Then the players are not visited at all: the frame times are kept, and a
// player plays the ones it missed when it is next looked at (Animation::Sync).
#include <vector>

#include "engine/core/World.h"

namespace engine {

class Animation;
class Animator;

class AnimationSystem : public WorldSystem {
 public:
  using WorldSystem::WorldSystem;
  void PostUpdate() override;

  void Add(Animation* a);
  void Remove(Animation* a);
  void Add(Animator* a) { animators_.push_back(a); }
  void Remove(Animator* a);
  bool posing() const { return posing_; }
  void SetPosing(bool on) { posing_ = on; }

  /// Frames passed so far (the players' clock).
  uint64_t steps() const { return first_ + pending_.size(); }
  /// The frame times from frame first() on that some player may not have played.
  const std::vector<float>& pending() const { return pending_; }
  uint64_t first() const { return first_; }

 private:
  /// Brings every player up to date and forgets the kept frame times.
  void SyncAll();

  std::vector<Animation*> players_;  // nullptr where a player left
  size_t holes_ = 0;
  std::vector<float> pending_;
  uint64_t first_ = 0;
  std::vector<Animator*> animators_;
  bool posing_ = true;
};

}  // namespace engine
