/*
 * Turns a UI element's listener list into a stream: subscribing adds a listener that forwards to
 * the observer, and a teardown on the subscription's state removes it again.
 */
#include "engine/rx/UiStreams.h"

#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"

namespace engine::rx {

Observable<Unit> Clicks(Button* button) {
  Ref<Button> ref(button);
  return Observable<Unit>([ref](const Observer<Unit>& o) {
    Button* b = ref.get();
    if (!b) return;
    auto id = b->onClick().AddListener([o] { o.OnNext(Unit{}); });
    // Looks the button up again, since it may be destroyed before the subscription ends.
    o.state()->AddTeardown([ref, id] {
      if (Button* x = ref.get()) x->onClick().RemoveListener(id);
    });
  });
}

Observable<float> ValueChanges(Slider* slider) {
  Ref<Slider> ref(slider);
  return Observable<float>([ref](const Observer<float>& o) {
    Slider* s = ref.get();
    if (!s) return;
    auto id = s->onValueChanged().AddListener([o](float v) { o.OnNext(v); });
    o.state()->AddTeardown([ref, id] {
      if (Slider* x = ref.get()) x->onValueChanged().RemoveListener(id);
    });
  });
}

}  // namespace engine::rx
