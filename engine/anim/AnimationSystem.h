#pragma once
// Advances the clip players and animators of a world once per frame, after
// Update and the sequences (PostUpdate). Players register when they wake and
// leave when they are freed; only active, enabled ones advance. Posing (the
// clips' curves written into transforms) can be switched off where nothing
// is drawn: clips move models only, so the game plays the same without it.
#include <vector>

#include "engine/core/World.h"

namespace engine {

class Animation;
class Animator;

class AnimationSystem : public WorldSystem {
 public:
  using WorldSystem::WorldSystem;
  void PostUpdate() override;

  void Add(Animation* a) { players_.push_back(a); }
  void Remove(Animation* a);
  void Add(Animator* a) { animators_.push_back(a); }
  void Remove(Animator* a);
  bool posing() const { return posing_; }
  void SetPosing(bool on) { posing_ = on; }

 private:
  std::vector<Animation*> players_;
  std::vector<Animator*> animators_;
  bool posing_ = true;
};

}  // namespace engine
