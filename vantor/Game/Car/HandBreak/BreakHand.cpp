/*
 * Runs the hand brake as a cycle of three states: StIdle waits for a pull, StBreak holds the car
 * braked, StWait rests and refills, then StIdle takes over again. Key presses and outside calls
 * meet in OnBreak, which only sets _stMsgIsBreakPress; StIdle alone consumes it. The gauge value
 * sent through View falls from 1 to 0 while braking, stays there during the rest and climbs back
 * during the refill.
 */
#include "vantor/Game/Car/HandBreak/BreakHand.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/Preferences/PrefDatasControls.h"
#include "vantor/Game/Preferences/PrefDatasOptions.h"
#include "vantor/Game/Preferences/PrefDatasSItems.h"

namespace Vantor::Game::Car::HandBreak {

using engine::BoolRoutine;
using State::StateMethod;

// The Car and the audio source must sit on this same object. BreakView is an optional child, and
// its uses are null-checked.
void BreakHand::Start() {
  car = GetComponent<Car>();
  breakAudio = GetComponent<engine::AudioSource>();
  engine::Transform* view = transform()->Find("BreakView");
  breakView = view ? view->gameObject() : nullptr;
  states = std::make_unique<State::States>(StateMethod(this, &BreakHand::StIdle));
}

void BreakHand::Update() {
  if (states) states->Update();
}

void BreakHand::LateUpdate() {
  const auto& input = world()->System<engine::InputSystem>();
  using Action = Preferences::PrefDatasControls::Action;
  if (input.GetKeyDown(engine::KeyCode::Space) ||
      (_prefControls && input.GetKeyDown(_prefControls->KeyOf(Action::Jump))))
    OnBreak();
}

// A pull during StBreak or StWait still sets the flag, but StIdle clears it before it starts
// listening.
void BreakHand::OnBreak() {
  if (time().timeScale <= 0) return;
  if (!car || car->IsDie()) return;
  _stMsgIsBreakPress = true;
}

double BreakHand::Now() const { return time().time; }

void BreakHand::View(float value) {
  if (_evtHeadbreakView) _evtHeadbreakView->Raise(value);
}

bool BreakHand::IsBought() const { return _datasItems && _datasItems->IsBuyHandBreak(); }

// Runs as its own coroutine beside the states, so the picture is timed by showBreakTime and not by
// the braking. With the defaults it stays 2 s while the car is braked for 1 s.
engine::Co BreakHand::ShowBreak() {
  if (breakView) breakView->SetActive(true);
  co_await engine::Seconds(showBreakTime);
  if (breakView) breakView->SetActive(false);
}

// Ownership is polled again on each entry, so a brake bought during play starts working without a
// restart. The full gauge is sent only once the brake is owned.
BoolRoutine BreakHand::StIdle() {
  co_yield true;
  while (!IsBought()) co_yield true;
  View(1);
  _stMsgIsBreakPress = false;  // pulls made while the brake was not ready are dropped
  while (!_stMsgIsBreakPress) co_yield true;
  _stMsgIsBreakPress = false;
  // The sound is started after the state change, so this routine counts on running to its end
  // after SetState.
  states->SetState(StateMethod(this, &BreakHand::StBreak));
  if (breakAudio && _prefMusic && _prefMusic->IsSound()) breakAudio->Play();
}

BoolRoutine BreakHand::StBreak() {
  double endTime = Now() + breakTime;
  if (car) car->SetBraked(true);
  StartCoroutine(ShowBreak());
  while (true) {
    // Leaving the state sends an exact 0 to the gauge, since the last step below may have stopped
    // a little above it, and releases the car.
    if (Now() > endTime) {
      states->SetState(StateMethod(this, &BreakHand::StWait));
      View(0);
      if (car) car->SetBraked(false);
      co_return;
    }
    // Share of braking time left: with breakTime 1 and 0.25 s gone, 0.75 / 1 = 0.75.
    View(static_cast<float>((endTime - Now()) / breakTime));
    co_yield true;
  }
}

BoolRoutine BreakHand::StWait() {
  double pauseEnd = Now() + 1.5;
  while (Now() < pauseEnd) co_yield true;
  // Taken after the pause, so the 1.5 s rest adds to refillTime: by default the brake is back
  // about 3.5 s after braking ends.
  double refillEnd = Now() + refillTime;
  while (true) {
    if (Now() > refillEnd) {
      states->SetState(StateMethod(this, &BreakHand::StIdle));
      // The done event goes out before the gauge is set to full; StIdle sends that final 1.
      if (evtHeadbreakDone) evtHeadbreakDone->Raise();
      co_return;
    }
    // Share refilled: with refillTime 2 and 0.5 s gone, 1 - 1.5 / 2 = 0.25.
    View(static_cast<float>(1 - (refillEnd - Now()) / refillTime));
    co_yield true;
  }
}

namespace {
const auto kReg = engine::Register<BreakHand, engine::Behaviour>("BreakHand")
                      .Field("breakTime", &BreakHand::breakTime)
                      .Field("refillTime", &BreakHand::refillTime)
                      .Field("showBreakTime", &BreakHand::showBreakTime)
                      .Field("_prefMusic", &BreakHand::_prefMusic)
                      .Field("_datasItems", &BreakHand::_datasItems)
                      .Field("_prefControls", &BreakHand::_prefControls)
                      .Field("_evtHeadbreakView", &BreakHand::_evtHeadbreakView)
                      .Field("evtHeadbreakDone", &BreakHand::evtHeadbreakDone)
                      .Method("OnBreak", &BreakHand::OnBreak)
                      .Method("StIdle", &BreakHand::StIdle)
                      .Method("StBreak", &BreakHand::StBreak)
                      .Method("StWait", &BreakHand::StWait);
}  // namespace

}  // namespace Vantor::Game::Car::HandBreak
