/*
 * Gives the behaviour-tree tests components that log their calls, publishes them under string
 * names, and builds trees from XML text over a one-object world. A test sets the probe's queued or
 * fallback answers, builds a tree, ticks it and takes the trace, which empties it for the next
 * tick. The XML reaches the probe through the names registered at the bottom, so a member must be
 * registered there before a tree can call it.
 */
#include "BtFixture.h"

#include "engine/core/Register.h"

namespace bt {

engine::BoolRoutine BtProbe::R() {
  ++routineStarts;
  for (bool v : routineValues) co_yield v;
}

// Queued answers are used up first, then the fallback repeats for good. With queue[1] empty and
// fallback[1] true, Take(1) logs "B+" and returns true.
bool BtProbe::Take(int i) {
  auto& q = queue[static_cast<size_t>(i)];
  bool v = fallback[static_cast<size_t>(i)];
  if (!q.empty()) {
    v = q.front();
    q.pop_front();
  }
  trace.push_back(std::string(1, static_cast<char>('A' + i)) + (v ? "+" : "-"));
  return v;
}

Scene::Scene() {
  obj = world.CreateGameObject("Bot");
  probe = obj->AddComponent<BtProbe>();
}

std::unique_ptr<Vantor::Game::Behavior::Behaviors> Scene::Build(const std::string& xml, bool full,
                                                                const std::string& resource, float waitTime) {
  auto t = std::make_unique<engine::TextAsset>();
  t->text = xml;
  t->SetAssetPath(resource);
  // The tree gets a raw pointer to the asset, so the scene keeps it alive; growing the vector
  // moves the unique_ptrs, not the assets.
  texts.push_back(std::move(t));
  auto b =
      std::make_unique<Vantor::Game::Behavior::Behaviors>(texts.back().get(), obj, waitTime, full, nullptr);
  return b->buildFailed() ? nullptr : std::move(b);
}

std::vector<std::string> Scene::TakeTrace() {
  // A moved-from vector has unspecified contents, hence the explicit clear.
  std::vector<std::string> out = std::move(probe->trace);
  probe->trace.clear();
  return out;
}

std::string Root(const std::string& body) { return "<root>" + body + "</root>"; }

std::string Act(const std::string& kind, const std::string& member) {
  return "<" + kind + " componentName=\"BtProbe\" action=\"" + member + "\"/>";
}

namespace {
const auto kProbe = engine::Register<BtProbe, engine::Behaviour>("BtProbe")
                        .Method("A", &BtProbe::A)
                        .Method("B", &BtProbe::B)
                        .Method("C", &BtProbe::C)
                        .Method("V", &BtProbe::V)
                        .Method("W", &BtProbe::W)
                        .Property("Flag", &BtProbe::Flag)
                        .Method("R", &BtProbe::R)
                        .Method("Push", &BtProbe::Push);
const auto kBase = engine::Register<BtBase, engine::Behaviour>("BtBase")
                       .Property("IsReady", &BtBase::IsReady)
                       .Method("Check", &BtBase::Check)
                       .Method("Go", &BtBase::Go);
const auto kDerived = engine::Register<BtDerived, BtBase>("BtDerived")
                          .Method("Check", &BtDerived::Check)
                          .Method("Extra", &BtDerived::Extra);
// The casts pick one overload each, since the bare member name would be ambiguous.
const auto kOverloads = engine::Register<BtOverloads, engine::Behaviour>("BtOverloads")
                            .Method("Push", static_cast<void (BtOverloads::*)()>(&BtOverloads::Push))
                            .Method("Push", static_cast<void (BtOverloads::*)(int)>(&BtOverloads::Push));
}  // namespace

}  // namespace bt
