#pragma once
// What the UI event system tells the components of a scene object. A
// component takes part by implementing the interface; a behaviour is told
// only while it is active and enabled.
#include "engine/core/Math.h"

namespace engine {

class GameObject;

struct PointerEventData {
  int pointerId = -1;  ///< -1 for the mouse, else the finger id
  Vec2 position{0};
  Vec2 pressPosition{0};
};

enum class MoveDirection { None, Left, Up, Right, Down };

/// The object became the focused (selected) UI object.
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() = 0;
};

/// The object stopped being the focused UI object.
class IDeselectHandler {
 public:
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect() = 0;
};

/// Submit (Enter, gamepad A) while the object is focused.
class ISubmitHandler {
 public:
  virtual ~ISubmitHandler() = default;
  virtual void OnSubmit() = 0;
};

/// A navigation move (arrows, stick) while the object is focused.
class IMoveHandler {
 public:
  virtual ~IMoveHandler() = default;
  virtual void OnMove(MoveDirection dir) = 0;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};

/// Pressed and released over the same object.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};

/// The pointer moved while held after pressing on the object.
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& e) = 0;
};

}  // namespace engine
