/*
 * Registers the scene object event and its listener with the engine.
 */
#include "vantor/SceneObjectEvent.h"

#include "engine/core/Register.h"

namespace {
using ListenerBase = BaseEventListener<engine::GameObject*, SceneObjectEvent, SceneObjectResponse>;
const auto kRegEvent =
    engine::Register<SceneObjectEvent, BaseEvent<engine::GameObject*>, engine::Asset>("SceneObjectEvent");
// The listener exposes the event it listens to and the response, both inherited from its template
// base.
const auto kRegListener =
    engine::Register<SceneObjectListener, ListenerBase, engine::Behaviour>("SceneObjectListener")
        .Field("baseEvent", &SceneObjectListener::baseEvent)
        .Field("eventResponse", &SceneObjectListener::eventResponse);
}  // namespace
