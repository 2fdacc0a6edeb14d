/*
 * Turns injected input events into the state that game code queries during a frame. The Inject
 * calls only queue; BeginFrame clears the previous frame's presses and releases, polls the device,
 * shows the batch to tap_ and applies it in order, so the answers hold still until the next
 * BeginFrame. Fingers are tracked across frames in fingers_, and touches_ is the copy rebuilt from
 * it for readers.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {
namespace {

size_t Index(KeyCode key) { return static_cast<size_t>(key); }
// Leaves out None and Count, which are no keys. InjectKey tests this before queueing, so Apply can
// use the code as an index without testing it again.
bool ValidKey(KeyCode key) { return key > KeyCode::None && key < KeyCode::Count; }
bool ValidButton(int b) { return b >= 0 && b < InputSystem::kMouseButtons; }
bool Finished(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }

}  // namespace

// --- queries -----------------------------------------------------------------

bool InputSystem::GetKey(KeyCode key) const { return ValidKey(key) && held_[Index(key)]; }
bool InputSystem::GetKeyDown(KeyCode key) const { return ValidKey(key) && down_[Index(key)]; }
bool InputSystem::GetKeyUp(KeyCode key) const { return ValidKey(key) && up_[Index(key)]; }

bool InputSystem::anyKey() const {
  return held_.any() || std::any_of(mouseHeld_.begin(), mouseHeld_.end(), [](bool b) { return b; });
}
bool InputSystem::anyKeyDown() const {
  return down_.any() || std::any_of(mouseDown_.begin(), mouseDown_.end(), [](bool b) { return b; });
}

bool InputSystem::GetMouseButton(int b) const { return ValidButton(b) && mouseHeld_[static_cast<size_t>(b)]; }
bool InputSystem::GetMouseButtonDown(int b) const {
  return ValidButton(b) && mouseDown_[static_cast<size_t>(b)];
}
bool InputSystem::GetMouseButtonUp(int b) const { return ValidButton(b) && mouseUp_[static_cast<size_t>(b)]; }

// A bad index logs an error and gives a shared empty touch. The reference to a real touch lasts
// until the next BeginFrame, which rebuilds the list.
const Touch& InputSystem::GetTouch(int i) const {
  static const Touch kNone{};
  if (i < 0 || i >= touchCount()) {
    Log::Error(Format("Index out of bounds: touch {0} of {1}", i, touchCount()));
    return kNone;
  }
  return touches_[static_cast<size_t>(i)];
}

// A finger that was lifted this frame is still listed but no longer counts as held.
bool InputSystem::primaryPointerHeld() const {
  if (GetMouseButton(0)) return true;
  return std::any_of(touches_.begin(), touches_.end(), [](const Touch& t) { return !Finished(t.phase); });
}

// The first finger still down wins over the mouse, whose last position is the fallback.
Vec2 InputSystem::primaryPointerPosition() const {
  for (const Touch& t : touches_)
    if (!Finished(t.phase)) return t.position;
  return mousePosition_;
}

// Opposite keys cancel out, and the keys are added to the injected value before the clamp: D with
// a stick at 0.5 gives 1.5, cut to 1, while A with the same stick gives -0.5. Other names have the
// injected value alone, or 0.
float InputSystem::GetAxis(std::string_view name) const {
  float v = 0;
  if (name == "Horizontal") {
    v = static_cast<float>((GetKey(KeyCode::RightArrow) || GetKey(KeyCode::D)) -
                           (GetKey(KeyCode::LeftArrow) || GetKey(KeyCode::A)));
  } else if (name == "Vertical") {
    v = static_cast<float>((GetKey(KeyCode::UpArrow) || GetKey(KeyCode::W)) -
                           (GetKey(KeyCode::DownArrow) || GetKey(KeyCode::S)));
  }
  auto it = axes_.find(name);
  if (it != axes_.end()) v += it->second;
  return Math::Clamp(v, -1.f, 1.f);
}

// --- injection ---------------------------------------------------------------

void InputSystem::InjectKey(KeyCode key, bool down) {
  if (!ValidKey(key)) return;
  queue_.push_back({Event::Kind::Key, static_cast<int>(key), down, {}, 0, {}});
}
void InputSystem::InjectMouseButton(int button, bool down) {
  if (!ValidButton(button)) return;
  queue_.push_back({Event::Kind::Mouse, button, down, {}, 0, {}});
}
void InputSystem::InjectMousePosition(const Vec2& p) {
  queue_.push_back({Event::Kind::MouseMove, 0, false, p, 0, {}});
}
void InputSystem::InjectTouchBegin(int id, const Vec2& p) {
  queue_.push_back({Event::Kind::TouchBegin, id, true, p, 0, {}});
}
void InputSystem::InjectTouchMove(int id, const Vec2& p) {
  queue_.push_back({Event::Kind::TouchMove, id, true, p, 0, {}});
}
void InputSystem::InjectTouchEnd(int id) { queue_.push_back({Event::Kind::TouchEnd, id, false, {}, 0, {}}); }
void InputSystem::InjectTouchCancel(int id) {
  queue_.push_back({Event::Kind::TouchCancel, id, false, {}, 0, {}});
}
void InputSystem::InjectAxis(const std::string& name, float value) {
  if (!Math::IsFinite(value)) value = 0;  // a broken stick reading must not poison the axes
  queue_.push_back({Event::Kind::Axis, 0, false, {}, value, name});
}
void InputSystem::InjectReleaseAll() { queue_.push_back({Event::Kind::ReleaseAll, 0, false, {}, 0, {}}); }

// --- the frame ----------------------------------------------------------------

void InputSystem::BeginFrame() {
  // Presses and releases last for one frame, whereas the held state carries over.
  down_.reset();
  up_.reset();
  mouseDown_.fill(false);
  mouseUp_.fill(false);

  // Fingers lifted last frame are gone; the rest are stationary until moved.
  std::erase_if(fingers_, [](const Finger& f) { return Finished(f.touch.phase); });
  for (Finger& f : fingers_) {
    f.framePosition = f.touch.position;
    f.moved = false;
    // A lift that EndFinger put off is shown now, one frame after Began.
    if (f.endPending || f.cancelPending) {
      f.touch.phase = f.cancelPending ? TouchPhase::Canceled : TouchPhase::Ended;
      f.endPending = f.cancelPending = false;
    } else {
      f.touch.phase = TouchPhase::Stationary;
    }
  }

  // Polled before the queue is taken, so what the device reports counts in this same frame.
  if (device_) device_->Poll(*this);
  // The batch is taken out first, so an event injected while it is being handled waits for the
  // next frame. The clear makes sure that the moved-from queue is empty.
  auto events = std::move(queue_);
  queue_.clear();
  if (tap_) tap_(events);
  for (const Event& e : events) Apply(e);

  touches_.clear();
  for (Finger& f : fingers_) {
    // A finger that begins and moves within one frame stays Began; its movement still shows in
    // deltaPosition.
    if (f.moved && f.touch.phase == TouchPhase::Stationary) f.touch.phase = TouchPhase::Moved;
    f.touch.deltaPosition = f.touch.position - f.framePosition;
    touches_.push_back(f.touch);
  }
}

// Finished fingers are passed over, so an id that is lifted and pressed again within a frame
// starts a new finger beside the old one.
InputSystem::Finger* InputSystem::FindFinger(int id) {
  for (Finger& f : fingers_)
    if (f.touch.fingerId == id && !Finished(f.touch.phase)) return &f;
  return nullptr;
}

// The first lift wins and later ones are ignored. For a tap that begins and ends in one batch, the
// touch is Began in this frame, Ended in the next and gone in the one after.
void InputSystem::EndFinger(Finger& f, bool cancel) {
  if (f.endPending || f.cancelPending) return;
  if (f.touch.phase == TouchPhase::Began) {
    // Show Began for one frame before the lift, so a quick tap is not lost.
    (cancel ? f.cancelPending : f.endPending) = true;
  } else {
    f.touch.phase = cancel ? TouchPhase::Canceled : TouchPhase::Ended;
  }
}

void InputSystem::Apply(const Event& e) {
  switch (e.kind) {
    case Event::Kind::Key: {
      size_t k = static_cast<size_t>(e.code);
      // Only a real change sets a press or release, so a repeated down does nothing. A press and
      // release in one batch leave the key up with both flags set, so a quick tap is still seen.
      if (e.down && !held_[k]) {
        held_[k] = true;
        down_[k] = true;
      } else if (!e.down && held_[k]) {
        held_[k] = false;
        up_[k] = true;
      }
      break;
    }
    case Event::Kind::Mouse: {
      size_t b = static_cast<size_t>(e.code);
      if (e.down && !mouseHeld_[b]) {
        mouseHeld_[b] = true;
        mouseDown_[b] = true;
      } else if (!e.down && mouseHeld_[b]) {
        mouseHeld_[b] = false;
        mouseUp_[b] = true;
      }
      break;
    }
    case Event::Kind::MouseMove:
      mousePosition_ = e.position;
      break;
    case Event::Kind::TouchBegin: {
      if (Finger* f = FindFinger(e.code)) {
        // A second "begin" for a finger that is already down is a move.
        f->touch.position = e.position;
        f->moved = true;
        break;
      }
      Finger f;
      f.touch.fingerId = e.code;
      f.touch.position = e.position;
      f.touch.phase = TouchPhase::Began;
      // Starts the delta at zero, so the first frame does not report a jump from the origin.
      f.framePosition = e.position;
      fingers_.push_back(f);
      break;
    }
    case Event::Kind::TouchMove:
      if (Finger* f = FindFinger(e.code)) {
        // A finger waiting to be lifted stays where it was when the lift came.
        if (f->endPending || f->cancelPending) break;
        if (f->touch.position != e.position) f->moved = true;
        f->touch.position = e.position;
      }
      break;
    case Event::Kind::TouchEnd:
    case Event::Kind::TouchCancel:
      if (Finger* f = FindFinger(e.code)) EndFinger(*f, e.kind == Event::Kind::TouchCancel);
      break;
    case Event::Kind::Axis:
      // The value stays until another event for the same axis replaces it or ReleaseAll clears it.
      axes_[e.axis] = e.value;
      break;
    case Event::Kind::ReleaseAll:
      // Has to come before the reset, so that each held key reports a release just as if it had
      // been let go.
      up_ |= held_;
      held_.reset();
      for (size_t b = 0; b < mouseHeld_.size(); ++b)
        if (mouseHeld_[b]) {
          mouseHeld_[b] = false;
          mouseUp_[b] = true;
        }
      // Touches end as Canceled, not Ended, so game code can tell an interruption from a lifted
      // finger.
      for (Finger& f : fingers_)
        if (!Finished(f.touch.phase)) EndFinger(f, true);
      axes_.clear();
      break;
  }
}

}  // namespace engine
