/*
 * Defines the layer names and their masks, and turns a list of names into one combined mask. The
 * masks derive from the index constants in the header, and GetLayerMask pairs each name with its
 * mask in a table, so a layer's index, name, mask and table row have to be kept in step.
 */
#include "vantor/Game/LayersManager.h"

#include "engine/core/Log.h"

namespace Vantor::Game {

// GetLayerMask compares against these exact texts, so changing a spelling changes which names it
// accepts.
const std::string LayersManager::LAYER_NAME_DEFAULT = "Default";
const std::string LayersManager::LAYER_NAME_ENEMY = "Enemy";
const std::string LayersManager::LAYER_NAME_PLAYER = "Player";
const std::string LayersManager::LAYER_NAME_ENVIRONMENT_STATIC = "Environment_Static";
const std::string LayersManager::LAYER_NAME_RAG = "Rag";
const std::string LayersManager::LAYER_NAME_WHEELS = "Wheels";
const std::string LayersManager::LAYER_NAME_ENVIRONMENT_CRASH = "Environment_Crash";
const std::string LayersManager::LAYER_NAME_ENVIRONMENT_EMIT = "Environment_Emit";
const std::string LayersManager::LAYER_NAME_GIFT = "Gift";
const std::string LayersManager::LAYER_NAME_NO_ZOMBIE_AREA = "No_Zombie_Area";
const std::string LayersManager::LAYER_NAME_NO_WALK = "No_Walk";
const std::string LayersManager::LAYER_NAME_DESTROYER = "Destroyer";
const std::string LayersManager::LAYER_NAME_CHAIN = "Chain";

// Written out and not shifted from its index, since 1 << 1 would give 2.
const int32_t LayersManager::LAYER_MASK_DEFAULT = 1;  // bit 0, although the index constant is 1
// From here on a mask is 1 shifted by the layer's index: 8 gives 256, 9 gives 512, and the
// highest, 19, gives 524288. The indices differ and stay below 31, so the masks share no bits and
// remain positive in an int32_t.
const int32_t LayersManager::LAYER_MASK_ENEMY = 1 << LAYER_INDEX_ENEMY;
const int32_t LayersManager::LAYER_MASK_PLAYER = 1 << LAYER_INDEX_PLAYER;
const int32_t LayersManager::LAYER_MASK_ENVIRONMENT_STATIC = 1 << LAYER_INDEX_ENVIRONMENT_STATIC;
const int32_t LayersManager::LAYER_MASK_RAG = 1 << LAYER_INDEX_RAG;
const int32_t LayersManager::LAYER_MASK_WHEELS = 1 << LAYER_INDEX_WHEELS;
const int32_t LayersManager::LAYER_MASK_ENVIRONMENT_CRASH = 1 << LAYER_INDEX_ENVIRONMENT_CRASH;
const int32_t LayersManager::LAYER_MASK_ENVIRONMENT_EMIT = 1 << LAYER_INDEX_ENVIRONMENT_EMIT;
const int32_t LayersManager::LAYER_MASK_GIFT = 1 << LAYER_INDEX_GIFT;
const int32_t LayersManager::LAYER_MASK_NO_ZOMBIE_AREA = 1 << LAYER_INDEX_NO_ZOMBIE_AREA;
const int32_t LayersManager::LAYER_MASK_NO_WALK = 1 << LAYER_INDEX_NO_WALK;
const int32_t LayersManager::LAYER_MASK_DESTROYER = 1 << LAYER_INDEX_DESTROYER;
const int32_t LayersManager::LAYER_MASK_CHAIN = 1 << LAYER_INDEX_CHAIN;

// Looks each name up in the table and ORs its mask in: "Enemy" and "Player" give 256 | 512 = 768.
// A repeated name changes nothing, and an empty list gives 0.
int32_t LayersManager::GetLayerMask(const std::vector<std::string>& names) {
  struct Entry {
    // Refers to the static strings, so building the table on each call copies no text.
    const std::string& name;
    int32_t mask;
  };
  const Entry table[] = {
      {LAYER_NAME_DEFAULT, LAYER_MASK_DEFAULT},
      {LAYER_NAME_ENEMY, LAYER_MASK_ENEMY},
      {LAYER_NAME_PLAYER, LAYER_MASK_PLAYER},
      {LAYER_NAME_ENVIRONMENT_STATIC, LAYER_MASK_ENVIRONMENT_STATIC},
      {LAYER_NAME_RAG, LAYER_MASK_RAG},
      {LAYER_NAME_WHEELS, LAYER_MASK_WHEELS},
      {LAYER_NAME_ENVIRONMENT_CRASH, LAYER_MASK_ENVIRONMENT_CRASH},
      {LAYER_NAME_ENVIRONMENT_EMIT, LAYER_MASK_ENVIRONMENT_EMIT},
      {LAYER_NAME_GIFT, LAYER_MASK_GIFT},
      {LAYER_NAME_NO_ZOMBIE_AREA, LAYER_MASK_NO_ZOMBIE_AREA},
      {LAYER_NAME_NO_WALK, LAYER_MASK_NO_WALK},
      {LAYER_NAME_DESTROYER, LAYER_MASK_DESTROYER},
      {LAYER_NAME_CHAIN, LAYER_MASK_CHAIN},
  };
  int32_t mask = 0;
  for (const std::string& n : names) {
    bool found = false;
    for (const Entry& e : table)
      if (e.name == n) {
        mask |= e.mask;
        found = true;
        break;
      }
    // The loop goes on after an unknown name, so the known ones still count; a list of unknown
    // names only returns 0.
    if (!found) engine::Log::Error(engine::Format("layer name [{0}] does not exist", n));
  }
  return mask;
}

}  // namespace Vantor::Game
