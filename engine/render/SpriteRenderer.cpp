/*
 * Registers the sprite, tint and flip flags with Renderer as base type while kRegistered is
 * initialised; the comma expression drops the registration's result and yields true.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Register.h"

namespace engine {

const bool SpriteRenderer::kRegistered = (Register<SpriteRenderer, Renderer>("SpriteRenderer")
                                              .Field("sprite", &SpriteRenderer::sprite_)
                                              .Field("color", &SpriteRenderer::color_)
                                              .Field("flipX", &SpriteRenderer::flipX_)
                                              .Field("flipY", &SpriteRenderer::flipY_),
                                          true);

}  // namespace engine
