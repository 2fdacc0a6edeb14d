#include "engine/tween/TweenSystem.h"

#include "engine/render/Screen.h"
#include "engine/tween/TweenCore.h"

namespace engine {

TweenSystem::TweenSystem(World& w) : WorldSystem(w) {
  w.System<Screen>();  // UI moves read the screen's size while stepping
}

void TweenSystem::Add(std::shared_ptr<detail::TweenCore> core) {
  core->world = &world();
  core->createdFrame = world().time().frameCount;
  tweens_.push_back(std::move(core));
}

void TweenSystem::PostUpdate() {
  const Time& time = world().time();
  // Tweens made by callbacks during this walk start with the next frame.
  const size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    auto core = tweens_[i];
    if (core->nested || core->Finished()) continue;
    if (core->createdFrame == time.frameCount) {
      core->Goto(core->elapsed);  // made this frame: starts, no time passes yet
    } else {
      core->Goto(core->elapsed + (core->unscaled ? time.unscaledDeltaTime : time.deltaTime));
    }
  }
  std::erase_if(tweens_, [](const auto& c) { return c->nested || c->Finished(); });
}

int TweenSystem::KillTarget(const Object* target, bool complete) {
  int count = 0;
  auto all = tweens_;
  for (auto& c : all)
    if (!c->Finished() && c->hasTarget && c->target.object() == target) {
      c->Kill(complete);
      ++count;
    }
  return count;
}

size_t TweenSystem::activeCount() const {
  size_t n = 0;
  for (auto& c : tweens_)
    if (!c->nested && !c->Finished()) ++n;
  return n;
}

}  // namespace engine
