#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "vantor/Game/Preferences/PrefDatasGameStats.h"
#include "vantor/Game/Preferences/PrefDatasOptions.h"
#include "vantor/Game/Preferences/PrefDatasSGuns.h"
#include "vantor/Game/Preferences/PrefDatasSItems.h"

namespace Vantor::Game::Preferences {

/// References the four records from a scene; their values load lazily on first use.
class PrefLoadAllDatas : public engine::Behaviour {
 public:
  engine::Ref<PrefDatasGameStats> _dataStats;
  engine::Ref<PrefDatasOptions> _dataOptions;
  engine::Ref<PrefDatasSGuns> _dataGuns;
  engine::Ref<PrefDatasSItems> _dataItems;
};

}  // namespace Vantor::Game::Preferences
