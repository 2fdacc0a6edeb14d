#pragma once
// A keyframed local position or rotation of one object below the animated
// one, as an animation clip carries it. Values are linear between keys and
// hold their first and last key outside them.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class CurveProperty { LocalPosition = 0, LocalRotation = 1 };

struct TransformKey {
  float time = 0;  ///< seconds into the clip; keys in ascending time
  Vec3 value{0};   ///< a local position, or local Euler angles in degrees
};

struct TransformCurve {
  std::string path;  ///< child path below the animated object ("" = the object itself)
  CurveProperty property = CurveProperty::LocalRotation;
  std::vector<TransformKey> keys;

  /// The value at `time` seconds; zero without keys.
  Vec3 Sample(float time) const;
};

}  // namespace engine
