/*
 * Combines the settings of nested groups. The three static queries share WalkGroups, which climbs
 * from an object to the root and hands each enabled group to a callback that may end the walk.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"

namespace engine {

void CanvasGroup::SetAlpha(float v) {
  // A non-finite value leaves the old alpha in place.
  if (!Math::IsFinite(v)) return;
  alpha_ = Math::Clamp01(v);
}

namespace {
/// Calls f on each enabled group from the object upwards, until a group
/// ignores its parents or f returns false.
template <class F>
void WalkGroups(const GameObject& go, F f) {
  for (const Transform* t = go.transform(); t; t = t->parent()) {
    for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!f(*g)) return;
      // Tested after f, so a group that ignores its parents still counts itself.
      if (g->ignoreParentGroups()) return;
    }
  }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& go) {
  float a = 1;
  WalkGroups(go, [&](const CanvasGroup& g) {
    // Two nested groups at 0.5 give 0.25; with no group the result stays 1.
    a *= g.alpha();
    return true;
  });
  return a;
}

bool CanvasGroup::AllowsInteraction(const GameObject& go) {
  bool ok = true;
  // The assignment is deliberate: it stores the answer and also returns it, so the first refusal
  // ends the walk.
  WalkGroups(go, [&](const CanvasGroup& g) { return ok = g.interactable(); });
  return ok;
}

bool CanvasGroup::AllowsRaycasts(const GameObject& go) {
  bool ok = true;
  WalkGroups(go, [&](const CanvasGroup& g) { return ok = g.blocksRaycasts(); });
  return ok;
}

const bool CanvasGroup::kRegistered = [] {
  Register<CanvasGroup, Behaviour>("CanvasGroup")
      .Field("alpha", &CanvasGroup::alpha_)
      .Field("interactable", &CanvasGroup::interactable_)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts_)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups_);
  return true;
}();

}  // namespace engine
