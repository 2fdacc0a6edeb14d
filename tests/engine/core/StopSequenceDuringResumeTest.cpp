#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Three sequences in start order: a victim, one that stops the victim in
// frame 3, and a counter. Stopping an earlier sequence from a later one must
// not make the walk skip the counter in that frame.
class Trio : public Behaviour {
 public:
  CoHandle victim;
  int counted = 0;
  Co Victim() {
    for (;;) co_await NextFrame();
  }
  Co Stopper() {
    for (;;) {
      co_await NextFrame();
      if (world()->time().frameCount == 3) StopCoroutine(victim);
    }
  }
  Co Counter() {
    for (;;) {
      co_await NextFrame();
      ++counted;
    }
  }
};

TEST(StopSequenceDuringResume, LaterSequencesStillRunInThatFrame) {
  World world;
  auto* t = world.CreateGameObject("Trio")->AddComponent<Trio>();
  t->victim = t->StartCoroutine(t->Victim());
  t->StartCoroutine(t->Stopper());
  t->StartCoroutine(t->Counter());
  for (int i = 0; i < 5; ++i) world.Frame(0.02f);
  EXPECT_EQ(t->counted, 5);
}

}  // namespace
