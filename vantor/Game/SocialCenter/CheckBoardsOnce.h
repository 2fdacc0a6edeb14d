#pragma once
// Waits a moment after its scene starts before the leaderboards are checked.
#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "vantor/Game/Preferences/PrefDatasGameStats.h"

class CheckBoardsOnce : public engine::Behaviour {
 public:
  static constexpr float kWaitSeconds = 2;

  engine::Ref<Vantor::Game::Preferences::PrefDatasGameStats> predDatas;

  void Start() override;

 private:
  engine::Co CheckBoards();
};
