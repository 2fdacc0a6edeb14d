/*
 * Registers MeshRenderer as a Renderer without fields of its own.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Register.h"

namespace engine {

const bool MeshRenderer::kRegistered = (Register<MeshRenderer, Renderer>("MeshRenderer"), true);

}  // namespace engine
