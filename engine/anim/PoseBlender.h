#pragma once
// Writes what a player's clips say into the transforms below its object:
// every curve is bound once to its target (found by path) and the target's
// rest pose is kept; each frame the playing clips add their weighted values
// and the targets take the blend, mixed with the rest pose where the total
// weight is short of 1, and a target no playing clip moves is put back at
// rest. When nothing plays at all the targets keep their last pose (a clip
// played once ends where it ended); objects no curve names are never touched.
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class PoseBlender {
 public:
  /// Adds one clip at `time` seconds (already wrapped) with a weight.
  void Add(Transform& root, AnimationClip& clip, float time, float weight);
  /// Writes the blended pose of the targets that were added to.
  void Apply();

 private:
  struct Target {
    Ref<Transform> transform;
    CurveProperty property;
    Vec3 restPosition{0};
    Quat restRotation{1, 0, 0, 0};
    Vec3 position{0};  // weighted sums of this frame
    Vec4 rotation{0};
    float weight = 0;
    bool atRest = true;
  };
  struct Binding {
    Ref<AnimationClip> clip;
    std::vector<int> targets;  // per curve; -1 when its path names nothing
  };
  const Binding& Bind(Transform& root, AnimationClip& clip);
  int TargetOf(Transform& root, const TransformCurve& curve);

  std::vector<Target> targets_;
  std::vector<Binding> bindings_;
  bool sampled_ = false;
};

}  // namespace engine
