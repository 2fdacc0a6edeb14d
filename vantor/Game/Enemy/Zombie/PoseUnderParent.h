#pragma once
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace Vantor::Game::Enemy::Zombie {

/// A child's world position and its parent's world rotation.
struct PoseUnderParent {
  engine::Vec3 position;
  engine::Quat parentRotation;
};

/// Worked out from the parent's pose as Transform::UpdateWorld does (the
/// same products, so the same values as `t.position()`), without asking `t`
/// itself: that would take `t` and what hangs under it out of their fresh
/// state, and every later move of the parent would walk them again.
inline PoseUnderParent PoseUnder(const engine::Transform& t) {
  const engine::Transform* p = t.parent();
  if (!p) return {t.localPosition(), engine::Math::Identity};
  const engine::Vec3 pos = p->position();
  const engine::Quat rot = p->rotation();
  return {pos + rot * (p->lossyScale() * t.localPosition()), rot};
}

}  // namespace Vantor::Game::Enemy::Zombie
