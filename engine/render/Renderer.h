#pragma once
// What draws something for a scene object: enabled, and its materials (one
// per sub-mesh; the first is "the" material). No hidden per-renderer copies:
// material() is the shared asset itself, so comparing it with an asset tells
// which one shows.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"

namespace engine {

class Renderer : public Behaviour {
 public:
  /// The first material, or nullptr.
  Material* material() const;
  /// Replaces the first material (adding a slot when there is none).
  void SetMaterial(Material* m);
  Material* sharedMaterial() const { return material(); }
  void SetSharedMaterial(Material* m) { SetMaterial(m); }
  const std::vector<Ref<Material>>& materials() const { return materials_; }
  void SetMaterials(std::vector<Ref<Material>> m) { materials_ = std::move(m); }

 private:
  static const bool kRegistered;
  std::vector<Ref<Material>> materials_;
};

}  // namespace engine
