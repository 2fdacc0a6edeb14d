#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "vantor/MsgEvtAnswer.h"
#include "vantor/State/States.h"

namespace engine {
class AudioSource;
}
namespace Vantor::Game::Preferences {
class PrefDatasControls;
class PrefDatasOptions;
class PrefDatasSItems;
}  // namespace Vantor::Game::Preferences
namespace Vantor::Game::Car {
class Car;
}

namespace Vantor::Game::Car::HandBreak {

/// The bought hand brake: a pull brakes the car for breakTime, then the brake
/// rests 1.5 s and refills over refillTime before it takes a pull again. The
/// HUD gauge follows it through _evtHeadbreakView. All times are game time.
class BreakHand : public engine::Behaviour {
 public:
  void Start() override;
  void Update() override;
  void LateUpdate() override;

  /// A pull of the brake; refused while paused or once the car is dead.
  void OnBreak();

  engine::BoolRoutine StIdle();
  engine::BoolRoutine StBreak();
  engine::BoolRoutine StWait();

  float breakTime = 1;
  float refillTime = 2;
  float showBreakTime = 2;
  engine::Ref<Preferences::PrefDatasOptions> _prefMusic;
  engine::Ref<Preferences::PrefDatasSItems> _datasItems;
  /// The player's jump key pulls the brake too (Space always does).
  engine::Ref<Preferences::PrefDatasControls> _prefControls;
  engine::Ref<MsgEvtSend> _evtHeadbreakView;
  engine::Ref<MsgEvtSend> evtHeadbreakDone;
  std::unique_ptr<State::States> states;
  engine::Ref<Car> car;
  engine::Ref<engine::AudioSource> breakAudio;
  engine::Ref<engine::GameObject> breakView;
  bool _stMsgIsBreakPress = false;

 private:
  double Now() const;
  void View(float value);
  bool IsBought() const;
  engine::Co ShowBreak();
};

}  // namespace Vantor::Game::Car::HandBreak
