#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"

namespace engine {

namespace {
// Where nothing is posed, the frame times kept before every player is
// brought up to date at once (a player nobody looks at still plays them).
constexpr size_t kKeptFrames = size_t{1} << 16;
}  // namespace

void AnimationSystem::Add(Animation* a) {
  a->systemSlot_ = players_.size();
  players_.push_back(a);
}

// A crowd's deaths would shift the whole list each time: a leaving player
// leaves a hole, closed once holes are the larger part.
void AnimationSystem::Remove(Animation* a) {
  if (a->systemSlot_ >= players_.size() || players_[a->systemSlot_] != a) return;
  players_[a->systemSlot_] = nullptr;
  if (++holes_ * 2 <= players_.size()) return;
  size_t w = 0;
  for (Animation* p : players_)
    if (p) {
      p->systemSlot_ = w;
      players_[w++] = p;
    }
  players_.resize(w);
  holes_ = 0;
}

void AnimationSystem::Remove(Animator* a) {
  auto it = std::find(animators_.begin(), animators_.end(), a);
  if (it != animators_.end()) animators_.erase(it);
}

void AnimationSystem::SyncAll() {
  for (Animation* a : players_)
    if (a) a->Sync();
  first_ += pending_.size();
  pending_.clear();
}

void AnimationSystem::PostUpdate() {
  const Time& t = world().time();
  // Stepping calls no game code, so the lists cannot change meanwhile.
  if (posing_) {
    if (!pending_.empty()) SyncAll();
    ++first_;
    for (Animation* a : players_)
      if (a && a->isActiveAndEnabled()) a->Step(t.deltaTime, true);
  } else {
    pending_.push_back(t.deltaTime);
    if (pending_.size() >= kKeptFrames) SyncAll();
  }
  for (Animator* a : animators_)
    if (a->isActiveAndEnabled())
      a->Step(a->updateMode() == AnimatorUpdateMode::UnscaledTime ? t.unscaledDeltaTime : t.deltaTime, posing_);
}

}  // namespace engine
