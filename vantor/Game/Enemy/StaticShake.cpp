/*
 * Plays a prop's animation when it is hit. The animation's own playing state is the only record of
 * a shake, so a hit is taken up again as soon as the clip has ended.
 */
#include "vantor/Game/Enemy/StaticShake.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"

namespace Vantor::Game::Enemy {

void StaticShake::Start() {
  if (!anim)
    if (engine::Transform* t = transform()->Find("sprite")) anim = t->gameObject()->GetComponent<engine::Animation>();
}

void StaticShake::OnHit(BulletType) {
  if (anim && !anim->isPlaying()) anim->Play();
}

namespace {
const auto kReg = engine::Register<StaticShake, UnitBase>("StaticShake")
                      .Field("anim", &StaticShake::anim)
                      .Property("isShaking", &StaticShake::isShaking);
}  // namespace

}  // namespace Vantor::Game::Enemy
