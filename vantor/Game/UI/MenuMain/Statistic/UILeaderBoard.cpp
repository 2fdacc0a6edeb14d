/*
 * Starts the panel's timed opening and fades it out again. A show request either starts the
 * sequence at once or, while the object is inactive, is kept until OnEnable, which clears it
 * before starting, so a later enabling does not replay it. Hiding fades the background, the direct
 * children that carry a UIPosition, and the player's own row.
 */
#include "vantor/Game/UI/MenuMain/Statistic/UILeaderBoard.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/tween/Tweens.h"

namespace Vantor::Game::UI::MenuMain::Statistic {

void UILeaderBoard::Show() {
  // Assigning the result also drops an older pending request when the object is already active.
  showPending_ = !gameObject()->activeInHierarchy();
  if (!showPending_) StartCoroutine(ShowSequence());
}

void UILeaderBoard::OnEnable() {
  if (!showPending_) return;
  showPending_ = false;
  StartCoroutine(ShowSequence());
}

engine::Co UILeaderBoard::ShowSequence() { co_await engine::Seconds(kShowSeconds); }

void UILeaderBoard::Hide() {
  if (bg) engine::TweenAlpha(bg.get(), 0, kFadeSeconds).SetEase(engine::Ease::InOutCubic);
  if (scories)
    for (engine::Transform* child : scories->children())
      if (auto* row = child->GetComponent<UIPosition>()) row->OnHide();
  if (myScore) myScore->OnHide();
}

namespace {
const auto kReg = engine::Register<UILeaderBoard, engine::Behaviour>("UILeaderBoard")
                      .Field("scories", &UILeaderBoard::scories)
                      .Field("myScore", &UILeaderBoard::myScore)
                      .Field("bg", &UILeaderBoard::bg)
                      .Field("prefStatiscitc", &UILeaderBoard::prefStatiscitc)
                      .Method("IsShow", &UILeaderBoard::IsShow)
                      .Method("Show", &UILeaderBoard::Show)
                      .Method("Hide", &UILeaderBoard::Hide);
}  // namespace

}  // namespace Vantor::Game::UI::MenuMain::Statistic
