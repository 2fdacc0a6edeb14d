#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "support/TempFile.h"
#include "vantor/Game/DevAids/HeadlessRun.h"
#include "vantor/Game/DevAids/Replay.h"
#include "vantor/Game/DevAids/RunWatch.h"

using Vantor::Game::DevAids::HeadlessRun;
using Vantor::Game::DevAids::Replay;
using Vantor::Game::DevAids::ReplayPlayer;
using Vantor::Game::DevAids::ReplayRecorder;
using Vantor::Game::DevAids::RunOptions;
using Vantor::Game::DevAids::RunSummary;
using Vantor::Game::DevAids::RunWatch;

namespace {
std::string Content() { return testsupport::SourceDir() + "/content"; }

// The test track makes the autopilot steer, so its replay holds inputs.
struct Recorded {
  Replay replay;
  RunSummary summary;
};
const Recorded& TrackRun() {
  static const Recorded r = [] {
    engine::LogCapture quiet;
    engine::PlayerPrefs::UseMemory();
    engine::PlayerPrefs::SetInt("_countConins", 40);  // a store that is not empty
    ReplayRecorder rec("content-hash", "build-id");
    RunOptions o;
    o.level = "test_track";
    o.seed = 3;
    o.maxSeconds = 40;
    o.contentDir = Content();
    o.record = &rec;
    Recorded out;
    out.summary = HeadlessRun(o);
    out.replay = rec.replay();
    return out;
  }();
  return r;
}

struct PlayedBack {
  RunSummary summary;
  std::optional<Vantor::Game::DevAids::ReplayMismatch> mismatch;
  int frames = 0;
};
PlayedBack PlayBack(const Replay& replay) {
  engine::LogCapture quiet;
  engine::World world;
  ReplayPlayer player(replay);
  EXPECT_TRUE(player.Start(world, Content()));
  RunWatch watch(replay.level, replay.seed);
  while (auto dt = player.Next()) {
    world.Frame(*dt);
    watch.AfterFrame(world);
    if (!player.AfterFrame(world)) break;
  }
  return {watch.Summary(world), player.mismatch(), player.frame()};
}
}  // namespace

// Played back from its file's text, a recording is the same run: every
// state hash matches and the summary is the one the run printed, though the
// store it plays on is a scratch copy of the one the run started from.
TEST(Replay, RecordedRunPlaysBackTheSame) {
  const Recorded& rec = TrackRun();
  ASSERT_GT(rec.replay.events.size(), 0u) << "the autopilot never steered\n" << rec.summary.ToText();
  ASSERT_GE(rec.replay.hashes.size(), 10u);
  Replay read;
  std::string error;
  ASSERT_TRUE(Replay::Parse(rec.replay.ToText(), read, error)) << error;
  EXPECT_EQ(read.ToText(), rec.replay.ToText());

  engine::PlayerPrefs::UseMemory();
  engine::PlayerPrefs::SetInt("_countConins", 999);  // the player's own store is not used
  PlayedBack back = PlayBack(read);
  EXPECT_FALSE(back.mismatch) << back.mismatch->Text();
  EXPECT_EQ(back.frames, rec.replay.frames);
  EXPECT_EQ(back.summary.ToText(), rec.summary.ToText());
}

// One input moved a frame later: the first hash at or after that frame is
// where the departure is named (the frame's steering acts from the next
// physics step on), not earlier and not later.
TEST(Replay, AnInputMovedByOneFrameIsCaughtAtTheNextHash) {
  Replay moved = TrackRun().replay;
  auto press = std::find_if(moved.events.begin(), moved.events.end(), [](const auto& e) {
    return e.second.kind == engine::InputSystem::Event::Kind::Mouse && e.second.down;
  });
  ASSERT_NE(press, moved.events.end());
  const int at = press->first;
  press->first = at + 1;
  std::stable_sort(moved.events.begin(), moved.events.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  const auto firstAfter = std::find_if(moved.hashes.begin(), moved.hashes.end(),
                                       [&](const auto& h) { return h.frame >= at + 1; });
  ASSERT_NE(firstAfter, moved.hashes.end());

  PlayedBack back = PlayBack(moved);
  ASSERT_TRUE(back.mismatch) << "the moved input went unnoticed";
  EXPECT_EQ(back.mismatch->frame, firstAfter->frame) << back.mismatch->Text();
  EXPECT_EQ(back.mismatch->field, "car pose");
  EXPECT_NE(back.mismatch->Text().find("frame " + std::to_string(firstAfter->frame)), std::string::npos);
}

// What a file may hold survives the text form: keys and strings with
// spaces, newlines and percent signs, an empty string, every event kind.
TEST(Replay, TextFormKeepsOddKeysValuesAndEveryEventKind) {
  using Kind = engine::InputSystem::Event::Kind;
  Replay r;
  r.level = "desert";
  r.seed = 4294967295u;
  r.contentHash = "c";
  r.build = "b";
  r.screenWidth = 800;
  r.screenHeight = 600;
  r.store = {{"a key", 5}, {"f%", 0.1f}, {"s", std::string("two\nlines 100%")}, {"empty", std::string()}};
  r.frameTimes = {{1, 0.02f}, {4, 1.f / 60.f}};
  auto ev = [](Kind k, int code, bool down, engine::Vec2 p, float v, std::string axis) {
    engine::InputSystem::Event e;
    e.kind = k, e.code = code, e.down = down, e.position = p, e.value = v, e.axis = std::move(axis);
    return e;
  };
  r.events = {{1, ev(Kind::Key, 32, true, {}, 0, "")},
              {1, ev(Kind::Mouse, 0, false, {}, 0, "")},
              {2, ev(Kind::MouseMove, 0, false, {0.1f, 719.5f}, 0, "")},
              {2, ev(Kind::TouchBegin, 7, true, {3, 4}, 0, "")},
              {3, ev(Kind::TouchMove, 7, true, {5, 6}, 0, "")},
              {3, ev(Kind::TouchEnd, 7, false, {}, 0, "")},
              {4, ev(Kind::TouchCancel, 2, false, {}, 0, "")},
              {4, ev(Kind::Axis, 0, false, {}, -0.25f, "Hori zontal")},
              {5, ev(Kind::ReleaseAll, 0, false, {}, 0, "")}};
  Vantor::Game::DevAids::StateHash h;
  h.frame = 5;
  h.fields = {1, 2, 3, 4, 5, 6, 0xffffffffffffffffull};
  r.hashes = {h};
  r.frames = 5;

  Replay back;
  std::string error;
  ASSERT_TRUE(Replay::Parse(r.ToText(), back, error)) << error;
  EXPECT_EQ(back.store, r.store);
  EXPECT_EQ(back.events, r.events);
  EXPECT_EQ(back.frameTimes, r.frameTimes);
  EXPECT_EQ(back.hashes[0].fields, h.fields);
  EXPECT_EQ(back.seed, r.seed);
  EXPECT_FLOAT_EQ(back.FrameTime(3), 0.02f);
  EXPECT_FLOAT_EQ(back.FrameTime(5), 1.f / 60.f);
}

// A damaged file is refused with the line at fault, and nothing is read from it.
TEST(Replay, DamagedFilesAreRefusedWithTheLine) {
  const std::string good = TrackRun().replay.ToText();
  const size_t lastLine = good.rfind("frames ");
  const size_t firstEvent = good.find("\nevent ") + 1;
  const size_t firstHash = good.find("\nhash ") + 1;
  const std::string eventFrame = good.substr(firstEvent + 6, good.find(' ', firstEvent + 6) - firstEvent - 6);
  struct Case {
    std::string name, text, error;
  };
  const std::vector<Case> cases = {
      {"empty", "", "line 1: the file is empty"},
      {"not a replay", "hello\n", "line 1: not a vantor replay"},
      {"other version", "vantor replay 9\n" + good.substr(good.find('\n') + 1), "version 9"},
      {"cut short", good.substr(0, lastLine), "cut short"},
      {"cut inside a line", good.substr(0, firstHash + 20), "line "},
      {"garbled event",
       good.substr(0, firstEvent) + "event " + eventFrame + " mouse zero 1\n" + good.substr(firstEvent),
       "a bad input event"},
      {"frames out of order", good.substr(0, firstHash) + "hash 1 0 0 0 0 0 0 0\n" + good.substr(firstHash),
       ""},
      {"unknown line", good.substr(0, firstEvent) + "teleport 5\n" + good.substr(firstEvent), "cannot read"},
      {"text after the end", good + "event 1 key 3 1\n", "after the final"},
      {"a path for a level", "vantor replay 1\nlevel ../../etc/x\n" + good.substr(good.find("\nseed") + 1),
       "line 2: the level must be a scene's name"},
  };
  for (const Case& c : cases) {
    Replay out;
    out.level = "untouched";
    std::string error;
    EXPECT_FALSE(Replay::Parse(c.text, out, error)) << c.name;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(error.rfind("line ", 0), 0u) << c.name << ": " << error;
    EXPECT_EQ(out.level, "untouched") << c.name;
  }
}

// Other content or another build: refused with a message saying which.
TEST(Replay, OtherContentOrBuildIsRefused) {
  const Replay& r = TrackRun().replay;
  EXPECT_EQ(Vantor::Game::DevAids::ReplayRefusal(r, "content-hash", "build-id"), "");
  EXPECT_NE(Vantor::Game::DevAids::ReplayRefusal(r, "other", "build-id").find("other content"),
            std::string::npos);
  EXPECT_NE(Vantor::Game::DevAids::ReplayRefusal(r, "content-hash", "other").find("another build"),
            std::string::npos);
}
