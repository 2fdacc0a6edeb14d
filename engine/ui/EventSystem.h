#pragma once
// The UI event system of a world: the focused (selected) object, pointer
// presses, clicks and drags on UI elements, keyboard and gamepad navigation
// between selectables, submit, and "every UI element under a screen point".
// It runs at frame start, right after the input system.
#include <map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class Graphic;
class InputSystem;

struct RaycastResult {
  GameObject* gameObject = nullptr;
  Graphic* graphic = nullptr;
  int sortingOrder = 0;
  Vec2 screenPosition{0};
};

class EventSystem : public WorldSystem {
 public:
  explicit EventSystem(World& w);
  int Order() const override { return -900; }
  void BeginFrame() override;

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  /// Moves the focus: OnDeselect to the old object's handlers, then OnSelect
  /// to the new one's. nullptr clears it. A change asked for from inside
  /// these notifications is refused with an error.
  void SetSelectedGameObject(GameObject* go);
  bool alreadySelecting() const { return selecting_; }

  /// Drawing order of a UI object: the sibling indices from its root (the
  /// root by creation serial); smaller paths are drawn first.
  static std::vector<uint64_t> DrawPath(const GameObject& go);

  /// Every UI graphic under the point that pointers hit, topmost first:
  /// higher canvas sorting order first, then later in drawing order (later
  /// siblings and children are drawn over earlier ones). Covered elements are
  /// included.
  std::vector<RaycastResult> RaycastAll(const Vec2& screenPosition) const;
  void RaycastAll(const Vec2& screenPosition, std::vector<RaycastResult>& out) const;

  /// Navigation and submit from keys and gamepad (on by default).
  bool sendNavigationEvents = true;
  /// Seconds a held direction waits before repeating, then moves per second.
  float repeatDelay = 0.5f;
  float inputActionsPerSecond = 10;

 private:
  struct PointerState {
    Ref<GameObject> clickTarget;
    Ref<GameObject> dragTarget;
    Vec2 pressPosition{0};
    Vec2 lastPosition{0};
  };
  void ProcessPointer(int id, const Vec2& pos, bool pressed, bool released, bool canceled);
  void ProcessNavigation();
  void MoveSelection(MoveDirection dir);
  GameObject* TopmostUnder(const Vec2& pos) const;

  InputSystem& input_;
  Ref<GameObject> selected_;
  Ref<GameObject> lastSelected_;
  bool selecting_ = false;
  std::map<int, PointerState> pointers_;
  MoveDirection lastMove_ = MoveDirection::None;
  double nextMoveTime_ = 0;
};

}  // namespace engine
