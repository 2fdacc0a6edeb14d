#pragma once
// Making tweens. Each returns the handle of a running tween, or an empty
// handle (with a logged error) when the target is missing.
#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class CanvasGroup;
class Component;
class RectTransform;
class Transform;

/// Fades a canvas group's alpha.
Tween TweenAlpha(CanvasGroup* group, float to, float duration);
/// Moves a UI element's anchored position along x, along y, or both.
Tween TweenAnchorX(RectTransform* rect, float to, float duration);
Tween TweenAnchorY(RectTransform* rect, float to, float duration);
Tween TweenAnchor(RectTransform* rect, const Vec2& to, float duration);
/// Moves an object's position: a UI element's pivot on the screen, any
/// other object's world position.
Tween TweenPosition(Transform* transform, const Vec3& to, float duration);
/// Any float: `get` reads the start value, `set` writes each step. The tween
/// dies with `owner`.
Tween TweenFloat(Component* owner, std::function<float()> get, std::function<void(float)> set, float to,
                 float duration);
Sequence NewSequence(World& world);
/// Kills every tween whose target is this component;
/// returns how many.
int KillTweens(Component* target, bool complete = false);

}  // namespace engine
