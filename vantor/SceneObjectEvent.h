#pragma once
#include "engine/core/GameObject.h"
#include "vantor/BaseEvent.h"

/// A BaseEvent that carries a scene object.
class SceneObjectEvent : public BaseEvent<engine::GameObject*> {};

/// An event of scene objects, with subscribers wired in scene data.
using SceneObjectResponse = engine::Event<engine::GameObject*>;

class SceneObjectListener
    : public BaseEventListener<engine::GameObject*, SceneObjectEvent, SceneObjectResponse> {};
