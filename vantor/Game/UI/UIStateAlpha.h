#pragma once
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"

namespace Vantor::Game::UI {

/// One animator state's look: the alpha the group reaches over the state's
/// length.
struct StateAlpha {
  std::string state;
  float alpha = 1;
};

/// Shows an animator's states (the fade's "On", a panel's "Idle") as the
/// alpha of a canvas group: on entering a listed state the alpha moves from
/// where it stands to that state's alpha over the state's length. A group
/// that is fully transparent takes no pointer or focus.
class UIStateAlpha : public engine::Behaviour {
 public:
  void LateUpdate() override;

  engine::Ref<engine::Animator> _anim;
  engine::Ref<engine::CanvasGroup> _group;
  std::vector<StateAlpha> states;

 private:
  std::string current_;
  float from_ = 0;
};

}  // namespace Vantor::Game::UI
