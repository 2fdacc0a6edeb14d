/*
 * Moves the UI focus between selectables. A pointer press or a Select call asks the event system
 * for the focus, while a navigation move arrives in OnMove, which takes a neighbour from an
 * explicit link or a geometric search and selects it. The event system owns the focus;
 * hasSelection_ follows it through OnSelect and OnDeselect.
 */
#include "engine/ui/Selectable.h"

#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Selectable::Awake() {
  if (World* w = world()) w->System<EventSystem>();
}

void Selectable::SetInteractable(bool v) {
  interactable_ = v;
  if (v) return;
  // Uses the event system only if there is one. During a focus change the request is not made,
  // because SetSelectedGameObject would refuse it with an error.
  if (EventSystem* es = world() ? world()->FindSystem<EventSystem>() : nullptr)
    if (es->currentSelectedGameObject() == gameObject() && !es->alreadySelecting())
      es->SetSelectedGameObject(nullptr);
}

bool Selectable::IsInteractable() const {
  return interactable_ && CanvasGroup::AllowsInteraction(*gameObject());
}

void Selectable::Select() {
  if (World* w = world()) w->System<EventSystem>().SetSelectedGameObject(gameObject());
}

RectTransform* Selectable::rectTransform() const { return GetComponent<RectTransform>(); }

namespace {

/// Where a ray from the rectangle's centre in `dir` leaves the rectangle.
Vec2 PointOnEdge(const ScreenRect& r, Vec2 dir) {
  // Scaling the larger component to 1 puts the direction on the edge of a square, which half the
  // size then stretches to the rectangle. For a 100x40 one, (1, 0) gives the middle of the right
  // edge and an exact diagonal gives a corner.
  float m = std::max(std::abs(dir.x), std::abs(dir.y));
  if (m > 0) dir /= m;
  return r.center() + r.size() * dir * 0.5f;
}

bool Navigable(const Selectable& s) {
  return s.isActiveAndEnabled() && s.IsInteractable() && s.navigation().mode != Navigation::Mode::None &&
         s.rectTransform();
}

}  // namespace

Selectable* Selectable::FindSelectable(const Vec2& dirIn) const {
  RectTransform* own = rectTransform();
  if (!own || !world()) return nullptr;
  const float len = glm::length(dirIn);
  // Written this way round to reject NaN as well as zero.
  if (!(len > 0)) return nullptr;
  const Vec2 dir = dirIn / len;
  const Vec2 from = PointOnEdge(own->screenRect(), dir);
  Selectable* best = nullptr;
  float bestScore = -std::numeric_limits<float>::infinity();
  for (Selectable* s : world()->FindObjectsOfType<Selectable>()) {
    if (s == this || !Navigable(*s)) continue;
    Vec2 to = s->rectTransform()->screenRect().center() - from;
    float dot = glm::dot(dir, to);
    // Centres level with the starting edge point or behind it are not candidates.
    if (dot <= 0) continue;
    // Prefers what lies straight ahead and close: the cosine over the distance.
    float score = dot / glm::dot(to, to);
    // Searching right, a centre 100 straight ahead scores 100 / 10000 = 0.01, and one offset by
    // (50, 50) scores 50 / 5000 = 0.01 as well. On such a tie the first one found stays.
    if (score > bestScore) {
      bestScore = score;
      best = s;
    }
  }
  return best;
}

namespace {
using Mode = Navigation::Mode;
bool AllowsHorizontal(Mode m) { return m == Mode::Automatic || m == Mode::Horizontal; }
bool AllowsVertical(Mode m) { return m == Mode::Automatic || m == Mode::Vertical; }
}  // namespace

Selectable* Selectable::FindSelectableOnLeft() const {
  // An explicit link is returned as it is, possibly null or not usable now; OnMove checks it
  // before selecting.
  if (navigation_.mode == Mode::Explicit) return navigation_.selectOnLeft.get();
  return AllowsHorizontal(navigation_.mode) ? FindSelectable({-1, 0}) : nullptr;
}
Selectable* Selectable::FindSelectableOnRight() const {
  if (navigation_.mode == Mode::Explicit) return navigation_.selectOnRight.get();
  return AllowsHorizontal(navigation_.mode) ? FindSelectable({1, 0}) : nullptr;
}
Selectable* Selectable::FindSelectableOnUp() const {
  if (navigation_.mode == Mode::Explicit) return navigation_.selectOnUp.get();
  // Screen y grows upwards, so up is +1.
  return AllowsVertical(navigation_.mode) ? FindSelectable({0, 1}) : nullptr;
}
Selectable* Selectable::FindSelectableOnDown() const {
  if (navigation_.mode == Mode::Explicit) return navigation_.selectOnDown.get();
  return AllowsVertical(navigation_.mode) ? FindSelectable({0, -1}) : nullptr;
}

void Selectable::OnMove(MoveDirection dir) {
  Selectable* next = nullptr;
  switch (dir) {
    case MoveDirection::Left:
      next = FindSelectableOnLeft();
      break;
    case MoveDirection::Right:
      next = FindSelectableOnRight();
      break;
    case MoveDirection::Up:
      next = FindSelectableOnUp();
      break;
    case MoveDirection::Down:
      next = FindSelectableOnDown();
      break;
    case MoveDirection::None:
      break;
  }
  // With no usable target the focus stays where it is.
  if (next && next->isActiveAndEnabled() && next->IsInteractable()) next->Select();
}

void Selectable::OnPointerDown(const PointerEventData&) {
  // Mode None keeps a press from taking the focus, just as it hides the selectable from the
  // geometric search.
  if (IsInteractable() && navigation_.mode != Mode::None) Select();
}

// Runs during static initialisation; the numbers must follow the order of the enum's values.
const bool Selectable::kRegistered = [] {
  RegisterEnum<Navigation::Mode>(
      "NavigationMode", {{"None", 0}, {"Horizontal", 1}, {"Vertical", 2}, {"Automatic", 3}, {"Explicit", 4}});
  Register<Navigation>("Navigation")
      .Field("mode", &Navigation::mode)
      .Field("selectOnUp", &Navigation::selectOnUp)
      .Field("selectOnDown", &Navigation::selectOnDown)
      .Field("selectOnLeft", &Navigation::selectOnLeft)
      .Field("selectOnRight", &Navigation::selectOnRight);
  Register<Selectable, Behaviour>("Selectable")
      .Field("interactable", &Selectable::interactable_)
      .Field("navigation", &Selectable::navigation_)
      .Method("Select", &Selectable::Select);
  return true;
}();

}  // namespace engine
