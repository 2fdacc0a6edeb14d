#pragma once
// Draws a mesh deformed by a bone hierarchy (bodies of zombies). The model
// holds what the renderer needs: the mesh, the root bone and the materials.
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class SkinnedMeshRenderer : public Renderer {
 public:
  Mesh* sharedMesh() const { return sharedMesh_.get(); }
  void SetSharedMesh(Mesh* m) { sharedMesh_ = m; }
  Transform* rootBone() const { return rootBone_.get(); }
  void SetRootBone(Transform* t) { rootBone_ = t; }

 private:
  static const bool kRegistered;
  Ref<Mesh> sharedMesh_;
  Ref<Transform> rootBone_;
};

}  // namespace engine
