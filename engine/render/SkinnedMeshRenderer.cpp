/*
 * Registers the mesh and root bone with Renderer as base type; the comma expression runs the
 * registration, then sets kRegistered to true.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/Register.h"

namespace engine {

const bool SkinnedMeshRenderer::kRegistered = (Register<SkinnedMeshRenderer, Renderer>("SkinnedMeshRenderer")
                                                   .Field("sharedMesh", &SkinnedMeshRenderer::sharedMesh_)
                                                   .Field("rootBone", &SkinnedMeshRenderer::rootBone_),
                                               true);

}  // namespace engine
