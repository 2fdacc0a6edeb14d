#pragma once
// Streams of UI events. They never complete; a subscriber stops hearing
// them when its subscription ends or the element is destroyed.
#include "engine/rx/Observable.h"

namespace engine {
class Button;
class Slider;
}  // namespace engine

namespace engine::rx {

/// Every invocation of the button's onClick.
Observable<Unit> Clicks(Button* button);
/// Every change of the slider's value, with the new value (not the value it
/// has when subscribed).
Observable<float> ValueChanges(Slider* slider);

}  // namespace engine::rx
