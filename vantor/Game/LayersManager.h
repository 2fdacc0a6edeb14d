#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace Vantor::Game {

/// The physics layers the game uses: names, indices and one-bit masks.
/// The indices are fixed by the project's layer settings.
class LayersManager {
 public:
  static constexpr int LAYER_INDEX_DEFAULT = 1;  // the index constant is 1; its mask is bit 0
  static constexpr int LAYER_INDEX_ENEMY = 8;
  static constexpr int LAYER_INDEX_PLAYER = 9;
  static constexpr int LAYER_INDEX_ENVIRONMENT_STATIC = 10;
  static constexpr int LAYER_INDEX_RAG = 11;
  static constexpr int LAYER_INDEX_WHEELS = 12;
  static constexpr int LAYER_INDEX_ENVIRONMENT_CRASH = 13;
  static constexpr int LAYER_INDEX_ENVIRONMENT_EMIT = 14;
  static constexpr int LAYER_INDEX_GIFT = 15;
  static constexpr int LAYER_INDEX_NO_ZOMBIE_AREA = 16;
  static constexpr int LAYER_INDEX_NO_WALK = 17;
  static constexpr int LAYER_INDEX_DESTROYER = 18;
  static constexpr int LAYER_INDEX_CHAIN = 19;

  static const std::string LAYER_NAME_DEFAULT;
  static const std::string LAYER_NAME_ENEMY;
  static const std::string LAYER_NAME_PLAYER;
  static const std::string LAYER_NAME_ENVIRONMENT_STATIC;
  static const std::string LAYER_NAME_RAG;
  static const std::string LAYER_NAME_WHEELS;
  static const std::string LAYER_NAME_ENVIRONMENT_CRASH;
  static const std::string LAYER_NAME_ENVIRONMENT_EMIT;
  static const std::string LAYER_NAME_GIFT;
  static const std::string LAYER_NAME_NO_ZOMBIE_AREA;
  static const std::string LAYER_NAME_NO_WALK;
  static const std::string LAYER_NAME_DESTROYER;
  static const std::string LAYER_NAME_CHAIN;

  static const int32_t LAYER_MASK_DEFAULT;
  static const int32_t LAYER_MASK_ENEMY;
  static const int32_t LAYER_MASK_PLAYER;
  static const int32_t LAYER_MASK_ENVIRONMENT_STATIC;
  static const int32_t LAYER_MASK_RAG;
  static const int32_t LAYER_MASK_WHEELS;
  static const int32_t LAYER_MASK_ENVIRONMENT_CRASH;
  static const int32_t LAYER_MASK_ENVIRONMENT_EMIT;
  static const int32_t LAYER_MASK_GIFT;
  static const int32_t LAYER_MASK_NO_ZOMBIE_AREA;
  static const int32_t LAYER_MASK_NO_WALK;
  static const int32_t LAYER_MASK_DESTROYER;
  static const int32_t LAYER_MASK_CHAIN;

  /// Union of the masks of the named layers (exact, case-sensitive names); an
  /// unknown name is logged as an error and skipped.
  static int32_t GetLayerMask(const std::vector<std::string>& names);
  static int32_t GetLayerMask(std::initializer_list<std::string> names) {
    return GetLayerMask(std::vector<std::string>(names));
  }
};

}  // namespace Vantor::Game
