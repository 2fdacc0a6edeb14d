/*
 * Constructs clips and registers their type, fields and wrap mode names during static
 * initialisation.
 */
#include "engine/anim/AnimationClip.h"

#include "engine/core/Register.h"

namespace engine {

AnimationClip::AnimationClip() { SetType(&TypeOf<AnimationClip>()); }

// Delegates so that the asset type is set here too. The length goes through SetLength, which turns
// a negative value such as -2 into 0.
AnimationClip::AnimationClip(std::string name, float length, WrapMode wrapMode) : AnimationClip() {
  SetName(std::move(name));
  SetLength(length);
  wrapMode_ = wrapMode;
}

namespace {
// The values are not consecutive: 3 names no mode.
const auto kWrap = RegisterEnum<WrapMode>(
    "WrapMode", {{"Default", 0}, {"Once", 1}, {"Loop", 2}, {"PingPong", 4}, {"ClampForever", 8}});
}

const bool AnimationClip::kRegistered = (Register<AnimationClip, Asset>("AnimationClip")
                                             .Field("length", &AnimationClip::length_)
                                             .Field("wrapMode", &AnimationClip::wrapMode_)
                                             .Field("curves", &AnimationClip::curves_),
                                         true);

}  // namespace engine
