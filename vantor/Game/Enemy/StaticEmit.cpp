/*
 * Registers the ground marker so that scene data can set its effect name.
 */
#include "vantor/Game/Enemy/StaticEmit.h"

#include "engine/core/Register.h"

namespace Vantor::Game::Enemy {

namespace {
const auto kReg =
    engine::Register<StaticEmit, engine::Behaviour>("StaticEmit").Field("emitName", &StaticEmit::emitName);
}

}  // namespace Vantor::Game::Enemy
