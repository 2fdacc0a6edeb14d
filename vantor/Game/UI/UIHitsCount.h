#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "vantor/Game/Preferences/PrefDatasGameStats.h"

namespace Vantor::Game::UI {

/// The run's hit count. It stores a new best at once, from the first hit that
/// beats the stored one, and shows the new-record banner once per run.
class UIHitsCount : public engine::Behaviour {
 public:
  void Awake() override;
  void Start() override;
  void OnHitCount(int val);
  engine::Co ShowHigh();
  void OnSaveMaxHitCount() {}
  void OnZoom();

  engine::Ref<Preferences::PrefDatasGameStats> prefDatas;
  engine::Ref<engine::GameObject> hightScore;
  engine::Ref<engine::Text> txt;
  engine::Ref<engine::Animator> anim;
  bool lockShowHigh = false;
  bool isZeroFirst = false;
};

}  // namespace Vantor::Game::UI
