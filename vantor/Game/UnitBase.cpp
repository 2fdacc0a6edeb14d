/*
 * Supplies the empty default hit reactions and registers the unit base and its bullet types.
 */
#include "vantor/Game/UnitBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"

namespace Vantor::Game {

// A subclass that overrides Awake must call this one, or set tme itself, since it is null until
// then.
void UnitBase::Awake() { tme = transform(); }
void UnitBase::OnHit(BulletType) {}
void UnitBase::OnHit(const engine::Vec3&, BulletType) {}
void UnitBase::OnHit(const engine::Vec3&, float, int, BulletType) {}

namespace {
const auto& kBulletType = engine::RegisterEnum<Car::Guns::Bullet::Type>(
    "Bullet.Type", {{"normal", 0}, {"explo", 1}, {"fire", 2}, {"laser", 3}, {"knife", 4}});
const auto kReg = engine::Register<UnitBase, engine::Behaviour>("UnitBase");
}  // namespace

}  // namespace Vantor::Game
