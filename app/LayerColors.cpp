/*
 * Turns a physics layer number into a fixed colour through two switch tables that keep no state.
 * LayerColor gives an opaque colour whatever the layer, while PlaceholderColor first decides
 * whether a trigger is hidden and then picks from its own table. A layer without a case gets the
 * same light grey in both.
 */
#include "app/LayerColors.h"

#include "vantor/Game/LayersManager.h"

namespace app {
using Vantor::Game::LayersManager;

engine::Color LayerColor(int layer) {
  switch (layer) {
    case LayersManager::LAYER_INDEX_PLAYER:
      return {0.2f, 0.45f, 1.0f, 1};
    case LayersManager::LAYER_INDEX_WHEELS:
      return {0.1f, 0.2f, 0.6f, 1};
    // Both layers share one red here; PlaceholderColor tells them apart with two greens.
    case LayersManager::LAYER_INDEX_ENEMY:
    case LayersManager::LAYER_INDEX_RAG:
      return {0.9f, 0.15f, 0.1f, 1};
    case LayersManager::LAYER_INDEX_ENVIRONMENT_STATIC:
      return {0.45f, 0.45f, 0.45f, 1};
    case LayersManager::LAYER_INDEX_ENVIRONMENT_CRASH:
      return {0.55f, 0.33f, 0.15f, 1};
    case LayersManager::LAYER_INDEX_ENVIRONMENT_EMIT:
      return {0.95f, 0.55f, 0.1f, 1};
    case LayersManager::LAYER_INDEX_GIFT:
      return {1.0f, 0.8f, 0.1f, 1};
    case LayersManager::LAYER_INDEX_CHAIN:
      return {0.3f, 0.3f, 0.35f, 1};
    default:
      return {0.7f, 0.7f, 0.7f, 1};
  }
}

// A trigger on the player layer returns alpha 0, while one on the enemy layer goes on to the
// switch and comes out green. Without isTrigger the layer alone decides.
engine::Color PlaceholderColor(int layer, bool isTrigger) {
  // Zombies and gifts are triggers and still things to see; other triggers
  // are zones and sensors.
  if (isTrigger && layer != LayersManager::LAYER_INDEX_ENEMY && layer != LayersManager::LAYER_INDEX_GIFT)
    return {0, 0, 0, 0};
  switch (layer) {
    // Layer 0 has a case in this table only; LayerColor gives it the default grey.
    case 0:
      return {0.86f, 0.74f, 0.54f, 1};  // sand
    case LayersManager::LAYER_INDEX_ENVIRONMENT_STATIC:
      return {0.80f, 0.64f, 0.48f, 1};  // adobe walls
    case LayersManager::LAYER_INDEX_ENEMY:
      return {0.40f, 0.62f, 0.30f, 1};
    case LayersManager::LAYER_INDEX_RAG:
      return {0.32f, 0.45f, 0.25f, 1};
    case LayersManager::LAYER_INDEX_PLAYER:
      return {0.25f, 0.45f, 0.85f, 1};
    case LayersManager::LAYER_INDEX_WHEELS:
      return {0.12f, 0.12f, 0.14f, 1};
    case LayersManager::LAYER_INDEX_ENVIRONMENT_CRASH:
      return {0.60f, 0.36f, 0.18f, 1};
    case LayersManager::LAYER_INDEX_GIFT:
      return {1.0f, 0.78f, 0.1f, 1};
    case LayersManager::LAYER_INDEX_CHAIN:
      return {0.35f, 0.35f, 0.4f, 1};
    default:
      return {0.7f, 0.7f, 0.7f, 1};
  }
}

}  // namespace app
