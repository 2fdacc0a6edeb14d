#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Register.h"
#include "engine/core/World.h"

using namespace engine;

// A move of a transform that moved before and was not read since stops
// there instead of walking its subtree again. Whatever was or was not read
// in between, these cases must see what a walk of every move would give:
// the world poses of the locals, a version that differs from the one last
// read, a watcher told of every move after it was set or last read, a
// sleeper woken by the next move after it fell asleep.

namespace {

struct CountingWatch final : TransformWatch {
  int poses = 0;
  void PoseChanged() override { ++poses; }
  void LayerChanged() override {}
};

class Dozer : public Behaviour {
 public:
  void Update() override {}
  void OnWake() override {
    ++woken;
    if (readOnWake) seen = readOnWake->poseVersion();
  }
  int woken = 0;
  const Transform* readOnWake = nullptr;  // its version is read when woken
  uint64_t seen = 0;
};
const auto kRegDozer = Register<Dozer, Behaviour>("TestTransformMovesDozer");

// root -> mid -> leaf, and root -> side -> tip.
struct Tree {
  World w;
  Transform* root = w.CreateGameObject("root")->transform();
  Transform* mid = w.CreateGameObject("mid", root)->transform();
  Transform* leaf = w.CreateGameObject("leaf", mid)->transform();
  Transform* side = w.CreateGameObject("side", root)->transform();
  Transform* tip = w.CreateGameObject("tip", side)->transform();
  Tree() {
    mid->SetLocalPosition(Vec3(1, 0, 0));
    mid->SetLocalRotation(Math::Euler(Vec3(0, 90, 0)));
    mid->SetLocalScale(Vec3(2, 2, 2));
    leaf->SetLocalPosition(Vec3(0, 0, 1));
    side->SetLocalPosition(Vec3(0, 3, 0));
    side->SetLocalRotation(Math::Euler(Vec3(30, 0, 0)));
    tip->SetLocalPosition(Vec3(0, 0, 2));
    tip->SetLocalScale(Vec3(1, 3, 1));
  }
  Transform* Node(char c) const {
    return c == 'r' ? root : c == 'm' ? mid : c == 'l' ? leaf : c == 's' ? side : tip;
  }
};

// World pose of `t` from the locals alone (the products UpdateWorld makes).
void Expected(const Transform* t, Vec3& p, Quat& q, Vec3& s) {
  if (!t->parent()) {
    p = t->localPosition(), q = t->localRotation(), s = t->localScale();
    return;
  }
  Vec3 pp, ps;
  Quat pq;
  Expected(t->parent(), pp, pq, ps);
  q = glm::normalize(pq * t->localRotation());
  s = ps * t->localScale();
  p = pp + pq * (ps * t->localPosition());
}

// Steps: 'R','M','L','S','T' move that node (each move to a new place);
// 'r','m','l','s','t' read its version (and check that it changed when a
// move of it or an ancestor came after its last read); 'p','q' read the
// tip's position or scale only. The leaf is watched when `watched`.
struct Case {
  const char* steps;
  bool watched;
};

class TransformMoves : public ::testing::TestWithParam<Case> {};

TEST_P(TransformMoves, VersionsPosesAndWatchersAgreeWithAWalkOfEveryMove) {
  Tree t;
  CountingWatch watch;
  if (GetParam().watched) t.leaf->SetWatch(&watch);
  const std::string nodes = "rmlst";
  const size_t n = nodes.size();
  std::vector<uint64_t> seen(n);
  std::vector<bool> movedSince(n, false);
  for (size_t i = 0; i < n; ++i) seen[i] = t.Node(nodes[i])->poseVersion();
  int movesOverLeaf = 0;
  float x = 10;
  for (const char* c = GetParam().steps; *c; ++c) {
    const char k = *c;
    if (k == 'p') {
      (void)t.tip->position();
    } else if (k == 'q') {
      (void)t.tip->lossyScale();
    } else if (k >= 'A' && k <= 'Z') {
      Transform* moved = t.Node(static_cast<char>(k - 'A' + 'a'));
      moved->SetLocalPosition(Vec3(x += 1, 0, 0));
      for (size_t i = 0; i < n; ++i)
        if (t.Node(nodes[i])->IsChildOf(moved)) movedSince[i] = true;
      if (t.leaf->IsChildOf(moved)) ++movesOverLeaf;
    } else {
      const size_t i = nodes.find(k);
      const uint64_t v = t.Node(k)->poseVersion();
      EXPECT_EQ(v != seen[i], static_cast<bool>(movedSince[i]))
          << "node " << k << " at step " << (c - GetParam().steps);
      seen[i] = v;
      movedSince[i] = false;
    }
  }
  EXPECT_EQ(watch.poses, GetParam().watched ? movesOverLeaf : 0)
      << "a watched transform is told of every move over it";
  for (char k : nodes) {
    const Transform* node = t.Node(k);
    Vec3 p, s;
    Quat q;
    Expected(node, p, q, s);
    EXPECT_EQ(node->lossyScale(), s) << k;
    EXPECT_EQ(node->position(), p) << k;
    EXPECT_EQ(node->rotation(), q) << k;
  }
  t.leaf->SetWatch(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Sequences, TransformMoves,
                         ::testing::Values(Case{"RRr", false}, Case{"RRRmlst", false}, Case{"RtRtRt", false},
                                           Case{"RmRm", false}, Case{"SSsTSt", false}, Case{"RpRpRt", false},
                                           Case{"RpSRpt", false}, Case{"RqRqrt", false},
                                           Case{"TRTRtr", false}, Case{"RsRsmt", false}, Case{"RRr", true},
                                           Case{"RlRlRl", true}, Case{"MMlMl", true}, Case{"LRMLrml", true},
                                           Case{"RMRMRmRm", true}, Case{"RRRRpqrmlst", true}));

// Watchers, sleepers and reads that come to a subtree moved before and unread.
TEST(TransformMovesLate, WatchersSleepersAndReadsComingToAnUnreadSubtreeSeeTheNextMove) {
  {
    Tree t;
    t.root->SetPosition(Vec3(1, 1, 1));
    t.root->SetPosition(Vec3(2, 1, 1));
    CountingWatch watch;
    t.side->SetWatch(&watch);
    t.root->SetPosition(Vec3(3, 1, 1));
    EXPECT_EQ(watch.poses, 1) << "a watcher set on an unread transform";
    t.side->SetWatch(nullptr);
  }
  {
    Tree t;
    auto* dozer = t.leaf->gameObject()->AddComponent<Dozer>();
    t.w.Frame(0.02f);
    t.root->SetPosition(Vec3(1, 1, 1));
    ASSERT_TRUE(t.w.Sleep(dozer));
    t.root->SetPosition(Vec3(2, 1, 1));
    EXPECT_FALSE(dozer->asleep()) << "a sleeper under an unread ancestor wakes when it moves";
    EXPECT_EQ(dozer->woken, 1);
  }
  {
    // Woken in the middle of a move, a behaviour reads a version in a part
    // of the subtree the move already marked: the next move changes it.
    Tree t;
    auto* dozer = t.side->gameObject()->AddComponent<Dozer>();
    dozer->readOnWake = t.leaf;
    t.w.Frame(0.02f);
    ASSERT_TRUE(t.w.Sleep(dozer));
    t.root->SetPosition(Vec3(1, 1, 1));
    ASSERT_EQ(dozer->woken, 1);
    t.root->SetPosition(Vec3(2, 1, 1));
    EXPECT_NE(t.leaf->poseVersion(), dozer->seen);
  }
  {
    Tree t;
    World& w = t.w;
    Transform* other = w.CreateGameObject("other")->transform();
    Transform* kid = w.CreateGameObject("kid", other)->transform();
    CountingWatch watch;
    kid->SetWatch(&watch);
    t.mid->SetPosition(Vec3(5, 0, 0));
    t.mid->SetPosition(Vec3(6, 0, 0));
    other->SetParent(t.mid, false);
    const int before = watch.poses;
    t.mid->SetPosition(Vec3(7, 0, 0));
    EXPECT_EQ(watch.poses, before + 1) << "a watched subtree put under an unread transform";
    kid->SetWatch(nullptr);
  }
}

}  // namespace
