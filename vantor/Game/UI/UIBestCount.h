#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "vantor/Game/Preferences/PrefDatasGameStats.h"

namespace Vantor::Game::UI {

/// The best hit count on the HUD, read from the statistics record. The hit
/// counter stores a new best as soon as the run beats it, so the value climbs
/// with the run from then on. A store that has never held a best shows 0.
class UIBestCount : public engine::Behaviour {
 public:
  void LateUpdate() override;

  engine::Ref<Preferences::PrefDatasGameStats> prefDatas;
  engine::Ref<engine::Text> _txt;

 private:
  int shown_ = -1;  // the value last written, so the text changes only with it
};

}  // namespace Vantor::Game::UI
