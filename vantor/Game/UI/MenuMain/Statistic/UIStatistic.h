#pragma once
#include <array>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "vantor/Game/Preferences/PrefDatasGameStats.h"
#include "vantor/Game/Preferences/PrefDatasSocialCenter.h"
#include "vantor/Game/UI/MenuMain/Statistic/UILeaderBoard.h"

namespace Vantor::Game::UI::MenuMain::Start {
class UIStart;
}

namespace Vantor::Game::UI::MenuMain::Statistic {

/// The statistics screen: on enable the background fades in, the earned
/// badges appear one by one, then the all-time totals, then the exit
/// button, which takes clicks only once it is fully shown.
class UIStatistic : public engine::Behaviour {
 public:
  static constexpr float kFadeSeconds = 0.5f;
  static constexpr float kBadgeInterval = 0.15f;

  /// "h:m:s sec" of whole seconds, no leading zeros.
  static std::string FormatTime(float seconds);

  void OnEnable() override { Show(); }
  void Show();
  void Hide();
  void ShowAchive(engine::GameObject* achive);
  void HideAchive(engine::GameObject* achive);

  // Badges in the order they are revealed.
  engine::Ref<engine::GameObject> hit50ZombiesInOneRound;
  engine::Ref<engine::GameObject> hit100ZombiesInOneRound;
  engine::Ref<engine::GameObject> hit500Zombies;
  engine::Ref<engine::GameObject> hit4000Zombies;
  engine::Ref<engine::GameObject> drive5MinutesInOneRound;
  engine::Ref<engine::GameObject> driveFor4MinutesForNothing;
  engine::Ref<engine::GameObject> collect1000Coins;
  engine::Ref<engine::GameObject> collect2000Coins;

  engine::Ref<engine::CanvasGroup> bg;
  engine::Ref<UILeaderBoard> leaderboard;
  engine::Ref<Preferences::PrefDatasSocialCenter> prefSocial;
  engine::Ref<Preferences::PrefDatasGameStats> prefDatas;
  engine::Ref<engine::Button> buttonExit;
  engine::Ref<Start::UIStart> uiStart;
  engine::Ref<engine::GameObject> buttAchive;
  engine::Ref<engine::Text> countTotalKills;
  engine::Ref<engine::Text> countTotalTime;
  engine::Ref<engine::GameObject> _buttonExit;
  bool isShowAchivement = false;

 private:
  std::array<engine::GameObject*, 8> Badges() const;
  engine::Co ShowSequence();
  engine::CoHandle showRun_;
};

}  // namespace Vantor::Game::UI::MenuMain::Statistic
