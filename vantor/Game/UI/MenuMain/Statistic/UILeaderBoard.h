#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "vantor/Game/Preferences/PrefDatasGameStats.h"
#include "vantor/Game/UI/MenuMain/Statistic/UIPosition.h"

namespace Vantor::Game::UI::MenuMain::Statistic {

/// The leaderboard panel of the statistics screen. No service fills it:
/// showing shows nothing new, hiding fades the panel and every row out.
class UILeaderBoard : public engine::Behaviour {
 public:
  static constexpr float kShowSeconds = 2;
  static constexpr float kFadeSeconds = 0.5f;

  void OnEnable() override;

  bool IsShow() const { return false; }
  /// Asked while the screen around it is being enabled (before this object
  /// is), the sequence starts as this object's own enabling comes.
  void Show();
  void Hide();

  /// Parent of the score rows.
  engine::Ref<engine::Transform> scories;
  /// The player's own row.
  engine::Ref<UIPosition> myScore;
  engine::Ref<engine::CanvasGroup> bg;
  engine::Ref<Preferences::PrefDatasGameStats> prefStatiscitc;

 private:
  engine::Co ShowSequence();
  bool showPending_ = false;
};

}  // namespace Vantor::Game::UI::MenuMain::Statistic
