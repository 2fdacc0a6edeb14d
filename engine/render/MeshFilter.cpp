/*
 * Chooses between the shared mesh asset and this object's own copy, which takes precedence once
 * made.
 */
#include "engine/render/MeshFilter.h"

#include "engine/core/Register.h"

namespace engine {

Mesh* MeshFilter::sharedMesh() const { return own_ ? own_.get() : sharedMesh_.get(); }

void MeshFilter::SetSharedMesh(Mesh* m) {
  // Destroys the copy, so pointers obtained from mesh() are no longer valid.
  own_.reset();
  sharedMesh_ = m;
}

Mesh* MeshFilter::mesh() {
  if (!own_) {
    own_ = std::make_unique<Mesh>();
    if (Mesh* shared = sharedMesh_.get()) {
      own_->SetName(shared->name() + " (Instance)");
      own_->CopyFrom(*shared);
    } else if (primitive_ != PrimitiveType::None) {
      // A built-in shape is already a fresh mesh, so it replaces the empty one without copying.
      own_ = MakePrimitive(primitive_);
      own_->SetName(own_->name() + " (Instance)");
    }
  }
  return own_.get();
}

const bool MeshFilter::kRegistered =
    (Register<MeshFilter, Component>("MeshFilter")
         .Field("mesh", &MeshFilter::sharedMesh_)
         .Field("primitive", &MeshFilter::primitive_),
     true);

}  // namespace engine
