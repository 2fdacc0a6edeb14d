#pragma once
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Ref.h"
#include "engine/core/Variant.h"

class MsgEvtAnswer;

/// A typed message between gameplay and screens (a shared data asset). It has
/// at most one receiver: the MsgEvtAnswer enabled last with this sender.
class MsgEvtSend : public engine::Asset {
 public:
  void RegisterListerner(MsgEvtAnswer* listener);
  /// Keeps `listener` as the receiver: a disabled receiver still receives
  /// until another one registers.
  void UnregisterListener(MsgEvtAnswer* listener);

  void Raise();
  void Raise(int value);
  void Raise(float value);
  void Raise(bool value);
  void RaiseObj(const engine::Variant& value);

  MsgEvtAnswer* listener() const { return _listener.get(); }

 private:
  // A Ref: a receiver whose scene object was destroyed reads as none, so a
  // raise after that does nothing instead of reaching a dead component.
  engine::Ref<MsgEvtAnswer> _listener;
};
