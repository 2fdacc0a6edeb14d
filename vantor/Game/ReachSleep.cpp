/*
 * Turns the physics world's answer about the player layer into a LayerReach; a false return means
 * unbounded, whatever the empty flag says.
 */
#include "vantor/Game/ReachSleep.h"

#include "engine/physics/PhysicsWorld.h"
#include "vantor/Game/LayersManager.h"

namespace Vantor::Game {

LayerReach PlayerLayerBounds(engine::World& w, engine::Vec3& lo, engine::Vec3& hi) {
  bool empty = true;
  if (!w.System<engine::PhysicsWorld>().LayerBounds(LayersManager::LAYER_MASK_PLAYER, lo, hi, empty))
    return LayerReach::unbounded;
  return empty ? LayerReach::empty : LayerReach::bounded;
}

}  // namespace Vantor::Game
