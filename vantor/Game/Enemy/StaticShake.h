#pragma once
#include "engine/anim/Animation.h"
#include "engine/core/Ref.h"
#include "vantor/Game/UnitBase.h"

namespace Vantor::Game::Enemy {

/// A sturdy prop that wobbles when hit; a hit during the wobble is ignored.
class StaticShake : public UnitBase {
 public:
  void Start() override;
  using UnitBase::OnHit;
  void OnHit(BulletType type) override;
  bool isShaking() const { return anim && anim->isPlaying(); }

  engine::Ref<engine::Animation> anim;
};

}  // namespace Vantor::Game::Enemy
