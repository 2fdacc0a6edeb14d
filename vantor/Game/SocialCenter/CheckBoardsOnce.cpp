#include "vantor/Game/SocialCenter/CheckBoardsOnce.h"

#include "engine/core/Register.h"

void CheckBoardsOnce::Start() { StartCoroutine(CheckBoards()); }

engine::Co CheckBoardsOnce::CheckBoards() {
  // The boards are read by the platform's own leaderboard screens; the game
  // only gives them time to come up.
  co_await engine::Seconds(kWaitSeconds);
}

namespace {
const auto kReg = engine::Register<CheckBoardsOnce, engine::Behaviour>("CheckBoardsOnce")
                      .Field("predDatas", &CheckBoardsOnce::predDatas);
}  // namespace
