/*
 * Registers Sprite as an Asset type during static initialisation, with its texture, rect and
 * border as named fields.
 */
#include "engine/ui/Sprite.h"

#include "engine/core/Register.h"

namespace engine {

const bool Sprite::kRegistered = [] {
  Register<Sprite, Asset>("Sprite")
      .Field("texture", &Sprite::texture)
      .Field("rect", &Sprite::rect)
      .Field("border", &Sprite::border);
  return true;
}();

}  // namespace engine
