#pragma once
// Settings shared by a UI subtree: transparency (multiplied down the
// hierarchy), whether its selectables may be used and whether its graphics
// are hit by pointers. A group with ignoreParentGroups stops the walk up.
#include "engine/core/Behaviour.h"

namespace engine {

class GameObject;

class CanvasGroup : public Behaviour {
 public:
  float alpha() const { return alpha_; }
  /// Kept within [0, 1].
  void SetAlpha(float v);
  bool interactable() const { return interactable_; }
  void SetInteractable(bool v) { interactable_ = v; }
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool v) { blocksRaycasts_ = v; }
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool v) { ignoreParentGroups_ = v; }

  /// The product of the enabled groups' alphas from the object upwards.
  static float EffectiveAlpha(const GameObject& go);
  /// False when an enabled group from the object upwards is not interactable.
  static bool AllowsInteraction(const GameObject& go);
  /// False when an enabled group from the object upwards does not block raycasts.
  static bool AllowsRaycasts(const GameObject& go);

 private:
  static const bool kRegistered;
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace engine
