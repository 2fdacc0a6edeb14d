#pragma once
// Components and a small scene for the behaviour-tree tests.
#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "vantor/Game/Behavior/Behaviors.h"
#include "vantor/Game/Behavior/Components/Composites/RootSelector.h"

namespace bt {

/// Bool methods A, B, C answer from queues (then their default) and leave a
/// trace ("A+", "B-"); V and W trace "V"/"W"; Flag is a property; R yields
/// routineValues and ends.
class BtProbe : public engine::Behaviour {
 public:
  bool A() { return Take(0); }
  bool B() { return Take(1); }
  bool C() { return Take(2); }
  void V() { trace.push_back("V"); }
  void W() { trace.push_back("W"); }
  bool Flag() const { return flag; }
  engine::BoolRoutine R();
  void Push(int) {}

  std::array<std::deque<bool>, 3> queue;
  std::array<bool, 3> fallback{true, true, true};
  std::vector<bool> routineValues;
  bool flag = true;
  int routineStarts = 0;
  std::vector<std::string> trace;

 private:
  bool Take(int i);
};

/// A base and a derived game component for the inherited-member cases.
class BtBase : public engine::Behaviour {
 public:
  bool IsReady() const { return true; }
  virtual bool Check() { return false; }
  void Go() {}
};
class BtDerived : public BtBase {
 public:
  bool Check() override { return true; }
  void Extra() {}
};
/// "Push" is published twice (with and without a payload).
class BtOverloads : public engine::Behaviour {
 public:
  void Push() {}
  void Push(int) {}
};

/// A world with one object "Bot" carrying a BtProbe (and whatever else a
/// test adds), and a tree built from XML text.
struct Scene {
  Scene();
  /// Builds `xml` as the text resource `resource` on the object.
  std::unique_ptr<Vantor::Game::Behavior::Behaviors> Build(const std::string& xml, bool full = true,
                                                           const std::string& resource = "tree_test",
                                                           float waitTime = 0);
  std::vector<std::string> TakeTrace();

  engine::World world;
  engine::GameObject* obj = nullptr;
  BtProbe* probe = nullptr;
  std::vector<std::unique_ptr<engine::TextAsset>> texts;
};

/// `<root>` + body + `</root>`.
std::string Root(const std::string& body);
/// An action element on BtProbe.
std::string Act(const std::string& kind, const std::string& member);

}  // namespace bt
