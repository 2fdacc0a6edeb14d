#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace Vantor::Game::UI::MenuMain::Statistic {

/// One row of the leaderboard: place, name and score; the row fades in
/// when it gets its values and out with the board.
class UIPosition : public engine::Behaviour {
 public:
  static constexpr float kFadeSeconds = 0.5f;

  /// The place is kept when `pos` is empty (the player's own row).
  void SetUserValue(const std::string& userName, const std::string& score, const std::string& pos);
  void OnHide();

  engine::Ref<engine::Text> number;
  engine::Ref<engine::Text> userName;
  engine::Ref<engine::Text> score;
};

}  // namespace Vantor::Game::UI::MenuMain::Statistic
