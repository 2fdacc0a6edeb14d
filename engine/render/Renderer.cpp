/*
 * Reads and replaces the first slot of the material list, leaving later slots alone, and registers
 * the list under the name "materials".
 */
#include "engine/render/Renderer.h"

#include "engine/core/Register.h"

namespace engine {

Material* Renderer::material() const { return materials_.empty() ? nullptr : materials_.front().get(); }

void Renderer::SetMaterial(Material* m) {
  if (materials_.empty())
    materials_.emplace_back(m);
  else
    materials_.front() = m;
}

const bool Renderer::kRegistered =
    (Register<Renderer, Behaviour>("Renderer").Field("materials", &Renderer::materials_), true);

}  // namespace engine
