/*
 * Copies the stored best hit count to the text, with negative values shown as 0; since shown_
 * starts at -1, the first pass writes even a 0.
 */
#include "vantor/Game/UI/UIBestCount.h"

#include <algorithm>
#include <string>

#include "engine/core/Register.h"

namespace Vantor::Game::UI {

void UIBestCount::LateUpdate() {
  if (!prefDatas || !_txt) return;
  int best = std::max(0, prefDatas->CountHits());
  if (best == shown_) return;
  shown_ = best;
  _txt->SetText(std::to_string(best));
}

namespace {
const auto kReg = engine::Register<UIBestCount, engine::Behaviour>("UIBestCount")
                      .Field("prefDatas", &UIBestCount::prefDatas)
                      .Field("_txt", &UIBestCount::_txt);
}  // namespace

}  // namespace Vantor::Game::UI
