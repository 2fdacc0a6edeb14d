#pragma once
// One leaderboard row: rank, score and user name, shown as its scene starts.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace Vantor::Game::SocialCenter {

class UIUserEntries : public engine::Behaviour {
 public:
  std::string user = "User";
  int rank = 0;
  int score = 0;
  engine::Ref<engine::Text> uiRank;
  engine::Ref<engine::Text> uiScore;
  engine::Ref<engine::Text> uiUser;

  void Start() override;
};

}  // namespace Vantor::Game::SocialCenter
