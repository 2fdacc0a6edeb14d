#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"

namespace engine {

namespace {
template <class T>
void Erase(std::vector<T*>& v, T* p) {
  auto it = std::find(v.begin(), v.end(), p);
  if (it != v.end()) v.erase(it);
}
}  // namespace

void AnimationSystem::Remove(Animation* a) { Erase(players_, a); }
void AnimationSystem::Remove(Animator* a) { Erase(animators_, a); }

void AnimationSystem::PostUpdate() {
  const Time& t = world().time();
  // Stepping calls no game code, so the lists cannot change meanwhile.
  for (Animation* a : players_)
    if (a->isActiveAndEnabled()) a->Step(t.deltaTime, posing_);
  for (Animator* a : animators_)
    if (a->isActiveAndEnabled())
      a->Step(a->updateMode() == AnimatorUpdateMode::UnscaledTime ? t.unscaledDeltaTime : t.deltaTime, posing_);
}

}  // namespace engine
