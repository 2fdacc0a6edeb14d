/*
 * Fills one score row and fades it through the CanvasGroup on its own object; filling and hiding
 * share one helper and differ only in the target alpha, 1 or 0.
 */
#include "vantor/Game/UI/MenuMain/Statistic/UIPosition.h"

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"

namespace Vantor::Game::UI::MenuMain::Statistic {
namespace {

void FadeRow(UIPosition& row, float to) {
  engine::TweenAlpha(row.GetComponent<engine::CanvasGroup>(), to, UIPosition::kFadeSeconds)
      .SetEase(engine::Ease::InOutCubic);
}

}  // namespace

// Each text is optional: a row that lacks one still fills the others and fades in. An empty name
// or score is written as it is; only the place treats empty as "leave it".
void UIPosition::SetUserValue(const std::string& name, const std::string& value, const std::string& pos) {
  if (userName) userName->SetText(name);
  if (score) score->SetText(value);
  if (number && !pos.empty()) number->SetText(pos);
  FadeRow(*this, 1);
}

void UIPosition::OnHide() { FadeRow(*this, 0); }

namespace {
const auto kReg = engine::Register<UIPosition, engine::Behaviour>("UIPosition")
                      .Field("number", &UIPosition::number)
                      .Field("userName", &UIPosition::userName)
                      .Field("score", &UIPosition::score)
                      .Method("OnHide", &UIPosition::OnHide);
}  // namespace

}  // namespace Vantor::Game::UI::MenuMain::Statistic
