/*
 * Registers the sprite's texture name, rectangle and pixel scale as fields, and sets the type on
 * each newly constructed sprite.
 */
#include "engine/render/Sprite.h"

#include "engine/core/Register.h"

namespace engine {

Sprite::Sprite() { SetType(&TypeOf<Sprite>()); }

// Delegates so that a named sprite gets its type too.
Sprite::Sprite(std::string name) : Sprite() { SetName(std::move(name)); }

const bool Sprite::kRegistered = (Register<Sprite, Asset>("Sprite")
                                      .Field("texture", &Sprite::texture_)
                                      .Field("rect", &Sprite::rect_)
                                      .Field("pixelsPerUnit", &Sprite::pixelsPerUnit_),
                                  true);

}  // namespace engine
