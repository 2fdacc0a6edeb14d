#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "vantor/Game/Preferences/PrefDatasSItems.h"

namespace Vantor::Game::UI {

/// The hand brake's charge gauge, shown only when the hand brake is bought.
class UIHandBreakFill : public engine::Behaviour {
 public:
  void Update() override;
  void SetValue(float val);
  void OnDone();
  engine::Co ShowFxDone();

  engine::Ref<engine::GameObject> _canvas;
  engine::Ref<engine::Image> img;
  engine::Ref<Preferences::PrefDatasSItems> _dataItems;
  engine::Ref<engine::GameObject> fxDone;

 private:
  bool Bought() const { return _dataItems && _dataItems->IsBuyHandBreak(); }
};

}  // namespace Vantor::Game::UI
