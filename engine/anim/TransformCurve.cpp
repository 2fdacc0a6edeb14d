/*
 * Finds the first key at or after the requested time and blends towards it from the key before;
 * also registers the curve types with their fields.
 */
#include "engine/anim/TransformCurve.h"

#include "engine/core/Register.h"

namespace engine {

Vec3 TransformCurve::Sample(float time) const {
  if (keys.empty()) return Vec3(0);
  if (time <= keys.front().time) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    const TransformKey& b = keys[i];
    // Where two keys share a time, that exact time gives the first of them and later times blend
    // from the second, so the value jumps.
    if (time > b.time) continue;
    const TransformKey& a = keys[i - 1];
    float span = b.time - a.time;
    // Keys at 1 and 3 with values 0 and 10 give 2.5 at time 1.5.
    return span > 0 ? a.value + (b.value - a.value) * ((time - a.time) / span) : b.value;
  }
  return keys.back().value;
}

namespace {
const auto& kProperty =
    RegisterEnum<CurveProperty>("CurveProperty", {{"LocalPosition", 0}, {"LocalRotation", 1}});
const auto kRegKey = Register<TransformKey>("TransformKey")
                         .Field("time", &TransformKey::time)
                         .Field("value", &TransformKey::value);
const auto kRegCurve = Register<TransformCurve>("TransformCurve")
                           .Field("path", &TransformCurve::path)
                           .Field("property", &TransformCurve::property)
                           .Field("keys", &TransformCurve::keys);
}  // namespace

}  // namespace engine
