/*
 * Polls the purchase each frame to show or hide the gauge, and plays a two-second effect when told
 * the charge is done. SetValue ignores the fill until the item is bought.
 */
#include "vantor/Game/UI/UIHandBreakFill.h"

#include "engine/core/Register.h"

namespace Vantor::Game::UI {

void UIHandBreakFill::Update() {
  if (!_canvas) return;
  // Polling makes a purchase during play show up on the next frame; missing item data counts as
  // not bought.
  bool show = Bought();
  // The comparison limits SetActive to real changes.
  if (_canvas->activeSelf() != show) _canvas->SetActive(show);
}

void UIHandBreakFill::SetValue(float val) {
  if (Bought() && img) img->SetFillAmount(val);
}

void UIHandBreakFill::OnDone() { StartCoroutine(ShowFxDone()); }

engine::Co UIHandBreakFill::ShowFxDone() {
  if (fxDone) fxDone->SetActive(true);
  co_await engine::Seconds(2);
  if (fxDone) fxDone->SetActive(false);
}

namespace {
const auto kReg = engine::Register<UIHandBreakFill, engine::Behaviour>("UIHandBreakFill")
                      .Field("_canvas", &UIHandBreakFill::_canvas)
                      .Field("img", &UIHandBreakFill::img)
                      .Field("_dataItems", &UIHandBreakFill::_dataItems)
                      .Field("fxDone", &UIHandBreakFill::fxDone)
                      .Method("SetValue", &UIHandBreakFill::SetValue)
                      .Method("OnDone", &UIHandBreakFill::OnDone);
}  // namespace

}  // namespace Vantor::Game::UI
