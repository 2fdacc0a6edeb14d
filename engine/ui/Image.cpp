/*
 * Guards an image's fill amount and registers its fields under names, on top of those of Graphic.
 */
#include "engine/ui/Image.h"

#include "engine/core/Register.h"

namespace engine {

void Image::SetFillAmount(float v) {
  // Needed before the clamp, since NaN has no place in a range; 1.5 becomes 1.
  if (!Math::IsFinite(v)) return;
  fillAmount_ = Math::Clamp01(v);
}

const bool Image::kRegistered = [] {
  RegisterEnum<ImageType>("ImageType", {{"Simple", 0}, {"Sliced", 1}, {"Filled", 2}});
  RegisterEnum<FillMethod>("FillMethod", {{"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2}});
  Register<Image, Graphic>("Image")
      .Field("sprite", &Image::sprite_)
      .Field("type", &Image::type_)
      .Field("fillMethod", &Image::fillMethod_)
      .Field("fillAmount", &Image::fillAmount_);
  return true;
}();

}  // namespace engine
