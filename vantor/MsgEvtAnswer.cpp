/*
 * Carries a message from a shared sender asset to the one component registered with it, which
 * invokes the event matching the payload type. Enabling the component registers it with the
 * sender. A raise with no receiver does nothing and is not kept for later.
 */
#include "vantor/MsgEvtAnswer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Register.h"

void MsgEvtSend::RegisterListerner(MsgEvtAnswer* listener) { _listener = listener; }
void MsgEvtSend::UnregisterListener(MsgEvtAnswer* listener) { _listener = listener; }

void MsgEvtSend::Raise() {
  if (auto* l = _listener.get()) l->onMsgEvent.Invoke();
}
void MsgEvtSend::Raise(int value) {
  // The argument's type picks the channel: Raise(1) reaches only the int subscribers and
  // Raise(1.0f) only the float ones. Subscribers of the event without payload hear neither.
  if (auto* l = _listener.get()) l->DeliveMsg(value);
}
void MsgEvtSend::Raise(float value) {
  if (auto* l = _listener.get()) l->DeliveMsg(value);
}
void MsgEvtSend::Raise(bool value) {
  if (auto* l = _listener.get()) l->DeliveMsg(value);
}
void MsgEvtSend::RaiseObj(const engine::Variant& value) {
  if (auto* l = _listener.get()) l->DeliveMsgObj(value);
}

void MsgEvtAnswer::OnEnable() {
  // Without a sender the component stays enabled but unregistered, so the log entry is the only
  // sign that its messages will not arrive.
  if (!_sender) {
    engine::Log::Error(engine::Format("[MsgEvtAnswer] {0}: no sender message is set", name()));
    return;
  }
  _sender->RegisterListerner(this);
}
void MsgEvtAnswer::OnDisable() {
  if (_sender) _sender->UnregisterListener(this);
}

void MsgEvtAnswer::DeliveMsg() { onMsgEvent.Invoke(); }
void MsgEvtAnswer::DeliveMsg(int value) { onMsgEventInt.Invoke(value); }
void MsgEvtAnswer::DeliveMsg(float value) { onMsgEventFloat.Invoke(value); }
void MsgEvtAnswer::DeliveMsg(bool value) { onMsgEventBool.Invoke(value); }
void MsgEvtAnswer::DeliveMsgObj(const engine::Variant& value) { onMsgEventObj.Invoke(value); }

namespace {
// Registered without fields, because the receiver is set at run time by the component that is
// enabled.
const auto kRegSend = engine::Register<MsgEvtSend, engine::Asset>("MsgEvtSend");
// The cast selects the overload without arguments, so calling DeliveMsg by its registered name
// invokes onMsgEvent and not the typed events.
const auto kRegAnswer =
    engine::Register<MsgEvtAnswer, engine::Behaviour>("MsgEvtAnswer")
        .Field("_sender", &MsgEvtAnswer::_sender)
        .Field("onMsgEventInt", &MsgEvtAnswer::onMsgEventInt)
        .Field("onMsgEvent", &MsgEvtAnswer::onMsgEvent)
        .Field("onMsgEventFloat", &MsgEvtAnswer::onMsgEventFloat)
        .Field("onMsgEventBool", &MsgEvtAnswer::onMsgEventBool)
        .Field("onMsgEventObj", &MsgEvtAnswer::onMsgEventObj)
        .Method("DeliveMsg", static_cast<void (MsgEvtAnswer::*)()>(&MsgEvtAnswer::DeliveMsg));
}  // namespace
