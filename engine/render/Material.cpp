/*
 * Constructs materials and registers their two fields.
 */
#include "engine/render/Material.h"

#include "engine/core/Register.h"

namespace engine {

Material::Material() { SetType(&TypeOf<Material>()); }

// Delegates to the default constructor first, so the asset's type is set however a material is
// made.
Material::Material(std::string name, const Color& color) : Material() {
  SetName(std::move(name));
  color_ = color;
}

const bool Material::kRegistered = (Register<Material, Asset>("Material")
                                        .Field("color", &Material::color_)
                                        .Field("texture", &Material::texture_),
                                    true);

}  // namespace engine
