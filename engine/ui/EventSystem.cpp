/*
 * Turns one frame of input into UI events. BeginFrame feeds the touches, or the mouse when there
 * are none, to ProcessPointer, then lets ProcessNavigation read axes and keys. Pointer events find
 * their object through RaycastAll, which ranks the graphics under a point, and then climb the
 * parents to one with a matching handler. The focus is held in selected_ and changed through
 * SetSelectedGameObject; the last object focused stays in lastSelected_ so that navigation can
 * restore it. Presses are kept per pointer id in pointers_ until the release.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

EventSystem::EventSystem(World& w) : WorldSystem(w), input_(w.System<InputSystem>()) {
  // The layout reads the screen during the frame: make sure it exists first.
  w.System<Screen>();
}

// --- focus -----------------------------------------------------------------------

void EventSystem::SetSelectedGameObject(GameObject* go) {
  // Set while the notifications below run, so a handler that asks for another change gets this
  // error and the change in progress completes.
  if (selecting_) {
    Log::Error(
        Format("Attempting to select {0} while already selecting an object.", go ? go->name() : "nothing"));
    return;
  }
  GameObject* old = selected_.get();
  if (old == go) return;
  selecting_ = true;
  // The old object is still the selected one while it hears OnDeselect; the new one already is
  // when it hears OnSelect.
  if (old) ExecuteEvents::Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
  selected_ = go;
  if (go) {
    // Clearing the focus leaves this alone, which is what lets MoveSelection return to it.
    lastSelected_ = go;
    ExecuteEvents::Execute<ISelectHandler>(go, [](ISelectHandler& h) { h.OnSelect(); });
  }
  selecting_ = false;
}

// --- raycasts ------------------------------------------------------------------------

std::vector<uint64_t> EventSystem::DrawPath(const GameObject& go) {
  std::vector<uint64_t> path;
  const Transform* t = go.transform();
  for (; t->parent(); t = t->parent()) path.push_back(static_cast<uint64_t>(t->GetSiblingIndex()));
  path.push_back(t->gameObject()->serial());
  std::reverse(path.begin(), path.end());
  return path;
}

std::vector<RaycastResult> EventSystem::RaycastAll(const Vec2& screenPosition) const {
  std::vector<RaycastResult> out;
  RaycastAll(screenPosition, out);
  return out;
}

void EventSystem::RaycastAll(const Vec2& p, std::vector<RaycastResult>& out) const {
  out.clear();
  struct Hit {
    RaycastResult r;
    std::vector<uint64_t> path;
  };
  std::vector<Hit> hits;
  for (Graphic* g : world().FindObjectsOfType<Graphic>()) {
    if (!g->IsRaycastable()) continue;
    // IsRaycastable has already checked the rect transform, and the canvas read below.
    if (!g->rectTransform()->screenRect().Contains(p)) continue;
    Hit h;
    h.r.gameObject = g->gameObject();
    h.r.graphic = g;
    h.r.sortingOrder = g->canvas()->effectiveSortingOrder();
    h.r.screenPosition = p;
    h.path = DrawPath(*g->gameObject());
    hits.push_back(std::move(h));
  }
  // Both comparisons are reversed to put the topmost first. Graphics on one object have equal keys
  // and keep the order in which they were found.
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    if (a.r.sortingOrder != b.r.sortingOrder) return a.r.sortingOrder > b.r.sortingOrder;
    return a.path > b.path;
  });
  out.reserve(hits.size());
  for (Hit& h : hits) out.push_back(h.r);
}

GameObject* EventSystem::TopmostUnder(const Vec2& pos) const {
  std::vector<RaycastResult> hits;
  RaycastAll(pos, hits);
  return hits.empty() ? nullptr : hits.front().gameObject;
}

// --- the frame -------------------------------------------------------------------------

void EventSystem::BeginFrame() {
  if (input_.touchCount() > 0) {
    for (const Touch& t : input_.touches()) {
      bool canceled = t.phase == TouchPhase::Canceled;
      // A canceled touch also counts as released, so its press state is dropped, but no click
      // follows.
      ProcessPointer(t.fingerId, t.position, t.phase == TouchPhase::Began,
                     t.phase == TouchPhase::Ended || canceled, canceled);
    }
  } else {
    ProcessPointer(-1, input_.mousePosition(), input_.GetMouseButtonDown(0), input_.GetMouseButtonUp(0),
                   false);
  }
  if (sendNavigationEvents) ProcessNavigation();
}

void EventSystem::ProcessPointer(int id, const Vec2& pos, bool pressed, bool released, bool canceled) {
  PointerEventData e;
  e.pointerId = id;
  e.position = pos;
  if (pressed) {
    GameObject* over = TopmostUnder(pos);
    // Pressing anything that cannot take the focus takes it away.
    if (ExecuteEvents::GetEventHandler<ISelectHandler>(over) != selected_.get())
      SetSelectedGameObject(nullptr);
    PointerState st;
    st.pressPosition = st.lastPosition = pos;
    e.pressPosition = pos;
    if (GameObject* down = ExecuteEvents::GetEventHandler<IPointerDownHandler>(over))
      ExecuteEvents::Execute<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    st.clickTarget = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    // Both targets are fixed at the press, so a drag goes on reaching the same object after the
    // pointer has left it.
    st.dragTarget = ExecuteEvents::GetEventHandler<IDragHandler>(over);
    pointers_[id] = std::move(st);
  }
  auto it = pointers_.find(id);
  // Without a recorded press, movement and release send nothing.
  if (it == pointers_.end()) return;
  PointerState& st = it->second;
  e.pressPosition = st.pressPosition;
  if (!pressed && pos != st.lastPosition)
    if (GameObject* drag = st.dragTarget.get())
      ExecuteEvents::Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(e); });
  st.lastPosition = pos;
  if (released) {
    // Read before the erase, which destroys the state that st refers to.
    GameObject* target = st.clickTarget.get();
    pointers_.erase(it);
    if (canceled || !target) return;
    // Looks again under the release point and climbs to a click handler, so pressing one child of
    // a button and releasing over another still clicks.
    if (ExecuteEvents::GetEventHandler<IPointerClickHandler>(TopmostUnder(pos)) == target)
      ExecuteEvents::Execute<IPointerClickHandler>(target,
                                                   [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
  }
}

namespace {
// Picks the stronger axis, vertical on a tie, once the input is outside a circle of radius 0.6.
// Lengths are compared squared: (0.5, 0.3) gives 0.34, below 0.36, so None; (0.5, 0.4) gives 0.41,
// so Right.
MoveDirection DirectionOf(float x, float y) {
  constexpr float kDeadZone = 0.6f;
  if (x * x + y * y < kDeadZone * kDeadZone) return MoveDirection::None;
  if (std::abs(x) > std::abs(y)) return x > 0 ? MoveDirection::Right : MoveDirection::Left;
  return y > 0 ? MoveDirection::Up : MoveDirection::Down;
}
}  // namespace

void EventSystem::MoveSelection(MoveDirection dir) {
  if (GameObject* sel = selected_.get()) {
    ExecuteEvents::Execute<IMoveHandler>(sel, [dir](IMoveHandler& h) { h.OnMove(dir); });
    return;
  }
  // Navigating with nothing focused brings the focus back where it last was,
  // or, the first time on a screen, to its first selectable that can take it.
  auto usable = [](Selectable* s) { return s && s->isActiveAndEnabled() && s->IsInteractable(); };
  GameObject* last = lastSelected_.get();
  if (last && usable(last->GetComponent<Selectable>())) {
    SetSelectedGameObject(last);
    return;
  }
  for (Selectable* s : world().FindObjectsOfType<Selectable>())
    if (usable(s)) {
      SetSelectedGameObject(s->gameObject());
      return;
    }
}

// A new direction moves at once, a held one after a delay and then at a steady rate. With the
// defaults, Down held from time 2.0 moves at 2.0, at about 2.5 and then roughly every 0.1 seconds,
// as frames allow.
void EventSystem::ProcessNavigation() {
  const double now = world().time().unscaledTime;  // menus move while the game is paused
  MoveDirection dir = DirectionOf(input_.GetAxis("Horizontal"), input_.GetAxis("Vertical"));
  bool send = false;
  // Tab walks the focus down the screen, Shift+Tab up.
  if (input_.GetKeyDown(KeyCode::Tab)) {
    bool shift = input_.GetKey(KeyCode::LeftShift) || input_.GetKey(KeyCode::RightShift);
    MoveSelection(shift ? MoveDirection::Up : MoveDirection::Down);
  }
  if (dir == MoveDirection::None) {
    lastMove_ = MoveDirection::None;
  } else if (dir != lastMove_) {
    send = true;
    nextMoveTime_ = now + repeatDelay;
  } else if (now >= nextMoveTime_) {
    send = true;
    // A rate of zero or less gives no wait: once the delay is over, a held direction moves every
    // frame.
    nextMoveTime_ = now + (inputActionsPerSecond > 0 ? 1.0 / inputActionsPerSecond : 0);
  }
  lastMove_ = dir;
  if (send) MoveSelection(dir);
  // Read after the moves, so a submit in the same frame goes to the newly focused object.
  if (GameObject* sel = selected_.get())
    if (input_.GetKeyDown(KeyCode::Return) || input_.GetKeyDown(KeyCode::KeypadEnter) ||
        input_.GetKeyDown(KeyCode::JoystickButton0))
      ExecuteEvents::Execute<ISubmitHandler>(sel, [](ISubmitHandler& h) { h.OnSubmit(); });
}

}  // namespace engine
