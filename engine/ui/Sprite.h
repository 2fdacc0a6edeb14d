#pragma once
// A picture for UI images: a region of a texture file. Data asset, shared.
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"

namespace engine {

class Sprite : public Asset {
 public:
  /// Path of the texture file below content/.
  std::string texture;
  /// Region in texture pixels (x, y, width, height); zero size means the whole texture.
  Vec4 rect{0};
  /// Slice borders in pixels (left, bottom, right, top) for sliced images.
  Vec4 border{0};

 private:
  static const bool kRegistered;
};

}  // namespace engine
