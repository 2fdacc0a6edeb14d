/*
 * Keeps a label in step with the chooser's current resolution by comparing the two on each Update
 * and rewriting the label only when its text differs.
 */
#include "vantor/Game/UI/MenuMain/Options/UIResolutionText.h"

#include "engine/core/Register.h"
#include "engine/core/Text.h"
#include "vantor/Game/UI/MenuMain/Options/ResolutionOption.h"

namespace Vantor::Game::UI::MenuMain::Options {

void UIResolutionText::Update() {
  if (!_option || !_text) return;
  const auto& all = _option->allResolutions();
  // A negative id would turn into a huge size_t, so the one bounds check below rejects it, ids
  // past the end and an empty list alike; the label then keeps its last text.
  const auto id = static_cast<size_t>(_option->currentResolutionId());
  if (id >= all.size()) return;
  const engine::Resolution& r = all[id];
  std::string shown = engine::Format("{0} x {1}", r.width, r.height);
  if (shown != _text->text()) _text->SetText(shown);
}

namespace {
const auto kReg = engine::Register<UIResolutionText, engine::Behaviour>("UIResolutionText")
                      .Field("_option", &UIResolutionText::_option)
                      .Field("_text", &UIResolutionText::_text);
}  // namespace

}  // namespace Vantor::Game::UI::MenuMain::Options
