/*
 * Copies rank, score and user into their text components once, in Start. Later changes to the
 * three values are not shown by this class, so code that fills a row has to do so before Start
 * runs.
 */
#include "vantor/Game/SocialCenter/UIUserEntries.h"

#include "engine/core/Register.h"
#include "engine/core/Text.h"

namespace Vantor::Game::SocialCenter {

void UIUserEntries::Start() {
  // A text missing from scene data fails only its own row cell.
  if (uiRank) uiRank->SetText(engine::ToText(rank));
  if (uiScore) uiScore->SetText(engine::ToText(score));
  if (uiUser) uiUser->SetText(user);
}

namespace {
const auto kReg = engine::Register<UIUserEntries, engine::Behaviour>("UIUserEntries")
                      .Field("user", &UIUserEntries::user)
                      .Field("rank", &UIUserEntries::rank)
                      .Field("score", &UIUserEntries::score)
                      .Field("uiRank", &UIUserEntries::uiRank)
                      .Field("uiScore", &UIUserEntries::uiScore)
                      .Field("uiUser", &UIUserEntries::uiUser);
}  // namespace

}  // namespace Vantor::Game::SocialCenter
