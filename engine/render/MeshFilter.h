#pragma once
// Holds the mesh a MeshRenderer draws. sharedMesh is the asset itself;
// mesh() is this object's own copy, made on first use, so code that moves
// vertices changes only its own object. Once the copy exists, sharedMesh
// answers with it too: it is what draws. Without a mesh asset, `primitive`
// names a built-in shape to draw (content: "primitive": "Cube").
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"

namespace engine {

class MeshFilter : public Component {
 public:
  Mesh* sharedMesh() const;
  /// Sets the asset and drops this object's copy.
  void SetSharedMesh(Mesh* m);
  /// This object's own copy of the shared mesh (an empty mesh without one).
  Mesh* mesh();
  /// The built-in shape drawn when there is no mesh asset.
  PrimitiveType primitive() const { return primitive_; }
  void SetPrimitive(PrimitiveType p) { primitive_ = p; }

 private:
  static const bool kRegistered;
  Ref<Mesh> sharedMesh_;
  std::unique_ptr<Mesh> own_;
  PrimitiveType primitive_ = PrimitiveType::None;
};

}  // namespace engine
