/*
 * Registers the two light enums and then the Light type with its fields, all by name, during
 * static initialisation.
 */
#include "engine/render/Light.h"

#include "engine/core/Register.h"

namespace engine {

namespace {
// The numbers must match the enumerators in the header: Spot is 0 in both.
const auto& kLightType =
    RegisterEnum<LightType>("LightType", {{"Spot", 0}, {"Directional", 1}, {"Point", 2}});
const auto& kShadows = RegisterEnum<LightShadows>("LightShadows", {{"None", 0}, {"Hard", 1}, {"Soft", 2}});
}  // namespace

// Statics in one source file initialise top to bottom, so both enums are registered before this
// runs. The comma expression drops the registration's result and leaves true.
const bool Light::kRegistered = (Register<Light, Behaviour>("Light")
                                     .Field("type", &Light::type_)
                                     .Field("color", &Light::color_)
                                     .Field("intensity", &Light::intensity_)
                                     .Field("range", &Light::range_)
                                     .Field("spotAngle", &Light::spotAngle_)
                                     .Field("shadows", &Light::shadows_)
                                     .Field("shadowStrength", &Light::shadowStrength_),
                                 true);

}  // namespace engine
