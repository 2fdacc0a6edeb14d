#pragma once
// Small component and asset types that exercise every kind of scene-data
// field. Registered in IoTestTypes.cpp, for these tests only.
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace iotest {

using namespace engine;

enum class Flavour { Plain, Spicy, Sweet };

struct Stat {
  int level = 1;
  float weight = 0.5f;
  std::string label = "none";
  std::vector<int> steps;
};

class IoLedger : public Asset {
 public:
  int coins = 0;
  std::string note;
  Ref<IoLedger> next;
};

class IoClip : public Asset {
 public:
  std::string source;
};

class IoProbe : public Behaviour {
 public:
  bool b = false;
  int i = 7;
  float f = 0.25f;
  std::string s = "default";
  Vec2 v2{0};
  Vec3 v3{0};
  Vec4 v4{0};
  Color col;
  Quat q{1, 0, 0, 0};
  Flavour flavour = Flavour::Plain;
  std::vector<float> floats;
  Stat stat;
  std::vector<Stat> stats;
  Ref<GameObject> obj;
  Ref<Transform> tr;
  Ref<IoProbe> probe;
  std::vector<Ref<IoProbe>> probes;
  Ref<IoLedger> ledger;
  Ref<TextAsset> text;
  Ref<IoClip> clip;
  Ref<GameObject> prefab;
  Event<> onVoid;
  Event<int> onInt;

  // What Awake saw: fields and references are set before anything wakes.
  int awakeI = -1;
  bool awakeProbeSet = false;
  int awakeProbeI = -1;
  void Awake() override;
};

/// Records every call it receives, in order, into a shared log.
class IoTarget : public Behaviour {
 public:
  std::string label;
  static std::vector<std::string>& Calls();
  void Ping();
  void TakeInt(int v);
  void TakeFloat(float v);
  void TakeBool(bool v);
  void TakeObj(Object* o);
  void TakeString(std::string s);
  bool IsReady() const { return true; }
};

/// A receiver with five payload events, wired from scene data.
class IoAnswer : public Behaviour {
 public:
  Ref<IoLedger> _sender;
  Event<int> onMsgEventInt;
  Event<> onMsgEvent;
  Event<float> onMsgEventFloat;
  Event<bool> onMsgEventBool;
  Event<Object*> onMsgEventObj;
};

/// A plain component (not a behaviour).
class IoPlain : public Component {
 public:
  int value = 0;
};

}  // namespace iotest
