#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Variant.h"
#include "vantor/MsgEvtSend.h"

/// The screen side of a message: forwards what its sender raises to the
/// subscribers wired in scene data, by payload type.
class MsgEvtAnswer : public engine::Behaviour {
 public:
  using OnEventInt = engine::Event<int>;
  using OnEventVoid = engine::Event<>;
  using OnEventFloat = engine::Event<float>;
  using OnEventBool = engine::Event<bool>;
  using OnEventObj = engine::Event<engine::Variant>;

  void OnEnable() override;
  void OnDisable() override;

  void DeliveMsg();
  void DeliveMsg(int value);
  void DeliveMsg(float value);
  void DeliveMsg(bool value);
  void DeliveMsgObj(const engine::Variant& value);

  engine::Ref<MsgEvtSend> _sender;
  OnEventInt onMsgEventInt;
  OnEventVoid onMsgEvent;
  OnEventFloat onMsgEventFloat;
  OnEventBool onMsgEventBool;
  OnEventObj onMsgEventObj;
};
