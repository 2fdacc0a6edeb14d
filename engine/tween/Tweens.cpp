/*
 * Builds tweens out of two nested closures. The outer one runs when the delay is over and reads
 * the start value; the writer it returns is then called with eased progress on each step. Make
 * checks the target, wraps the closures in a TweenCore and gives it to the world's TweenSystem,
 * which does the stepping. Settings chained onto the returned handle still count, as nothing runs
 * until that system's next pass.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

using Startup = std::function<std::function<void(float)>()>;

// The core remembers the target so that Goto can end the tween once that object is gone. A null
// target, or one outside a world, gives an empty handle.
Tween Make(const char* what, Component* target, float duration, Startup startup) {
  if (!target || !target->world()) {
    Log::Error(Format("[{0}] the tween's target is missing", what));
    return {};
  }
  auto core = std::make_shared<detail::TweenCore>();
  core->target.SetObject(target);
  core->hasTarget = true;
  // A negative or non-finite duration becomes 0, which sets the end value on the tween's first
  // step after the delay.
  core->duration = Math::IsFinite(duration) ? std::max(0.f, duration) : 0.f;
  core->startup = std::move(startup);
  target->world()->System<TweenSystem>().Add(core);
  return Tween(core);
}

bool FiniteEnd(const char* what, bool finite) {
  if (!finite) Log::Error(Format("[{0}] the tween's end value is not a finite number", what));
  return finite;
}

}  // namespace

Tween TweenAlpha(CanvasGroup* group, float to, float duration) {
  if (!FiniteEnd("TweenAlpha", Math::IsFinite(to))) return {};
  Ref<CanvasGroup> g(group);
  return Make("TweenAlpha", group, duration, [g, to] {
    // Needs no null check: Goto tests the target right before it calls startup.
    float from = g->alpha();
    return std::function<void(float)>([g, from, to](float e) {
      // Looked up again on each step, because an OnStart callback runs between startup and the
      // first write and may destroy the group.
      if (CanvasGroup* p = g.get()) p->SetAlpha(Math::LerpUnclamped(from, to, e));
    });
  });
}

Tween TweenAnchorX(RectTransform* rect, float to, float duration) {
  if (!FiniteEnd("TweenAnchorX", Math::IsFinite(to))) return {};
  Ref<RectTransform> r(rect);
  return Make("TweenAnchorX", rect, duration, [r, to] {
    float from = r->anchoredPosition().x;
    return std::function<void(float)>([r, from, to](float e) {
      if (RectTransform* p = r.get())
        p->SetAnchoredPosition({Math::LerpUnclamped(from, to, e), p->anchoredPosition().y});
    });
  });
}

Tween TweenAnchorY(RectTransform* rect, float to, float duration) {
  if (!FiniteEnd("TweenAnchorY", Math::IsFinite(to))) return {};
  Ref<RectTransform> r(rect);
  return Make("TweenAnchorY", rect, duration, [r, to] {
    float from = r->anchoredPosition().y;
    return std::function<void(float)>([r, from, to](float e) {
      if (RectTransform* p = r.get())
        p->SetAnchoredPosition({p->anchoredPosition().x, Math::LerpUnclamped(from, to, e)});
    });
  });
}

Tween TweenAnchor(RectTransform* rect, const Vec2& to, float duration) {
  if (!FiniteEnd("TweenAnchor", Math::IsFinite(to.x) && Math::IsFinite(to.y))) return {};
  Ref<RectTransform> r(rect);
  return Make("TweenAnchor", rect, duration, [r, to] {
    Vec2 from = r->anchoredPosition();
    return std::function<void(float)>([r, from, to](float e) {
      // From (0, 0) to (100, 40), an eased progress of 0.75 writes (75, 30).
      if (RectTransform* p = r.get()) p->SetAnchoredPosition(from + (to - from) * e);
    });
  });
}

Tween TweenPosition(Transform* transform, const Vec3& to, float duration) {
  if (!FiniteEnd("TweenPosition", Math::IsFinite(to))) return {};
  Ref<Transform> t(transform);
  return Make("TweenPosition", transform, duration, [t, to] {
    // A UI element moves on the screen; anything else in the world.
    Ref<RectTransform> rect(t->GetComponent<RectTransform>());
    // The choice between the two kinds of position is made once, at the start, so from and the
    // later writes use the same space.
    Vec3 from = rect ? rect->position() : t->position();
    return std::function<void(float)>([t, rect, from, to](float e) {
      Vec3 p = from + (to - from) * e;
      if (RectTransform* r = rect.get())
        r->SetPosition(p);
      else if (Transform* tr = t.get())
        tr->SetPosition(p);
    });
  });
}

Tween TweenFloat(Component* owner, std::function<float()> get, std::function<void(float)> set, float to,
                 float duration) {
  if (!FiniteEnd("TweenFloat", Math::IsFinite(to))) return {};
  if (!get || !set) {
    Log::Error("[TweenFloat] the tween needs a getter and a setter");
    return {};
  }
  return Make("TweenFloat", owner, duration, [get = std::move(get), set = std::move(set), to] {
    // Read when the tween starts, not when it is made, so changes during the delay are picked up.
    float from = get();
    return std::function<void(float)>([set, from, to](float e) { set(Math::LerpUnclamped(from, to, e)); });
  });
}

Sequence NewSequence(World& world) {
  auto core = std::make_shared<detail::TweenCore>();
  // A sequence has no target of its own, so it outlives the targets of its children. It must be
  // filled before the system's next pass: while empty its end is 0, and the first step completes
  // it.
  core->isSequence = true;
  world.System<TweenSystem>().Add(core);
  return Sequence(core);
}

int KillTweens(Component* target, bool complete) {
  if (!target || !target->world()) return 0;
  // A world without a tween system has nothing to kill, so the count is 0.
  TweenSystem* sys = target->world()->FindSystem<TweenSystem>();
  return sys ? sys->KillTarget(target, complete) : 0;
}

}  // namespace engine
