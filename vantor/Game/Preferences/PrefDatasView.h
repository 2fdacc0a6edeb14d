#pragma once
#include <string>

#include "vantor/Game/Preferences/PrefDatas.h"

namespace Vantor::Game::Preferences {

/// The shadow switch, kept in the encrypted XML form under "PrefDatas_view".
class PrefDatasView : public PrefDatas {
 public:
  bool _isShadowLight = false;

  std::string Key() const override { return "PrefDatas_view"; }
  void Save() override;
  void Load() override;

  bool IsShadowLight();
  void SetIsShadowLight(bool value);
};

}  // namespace Vantor::Game::Preferences
