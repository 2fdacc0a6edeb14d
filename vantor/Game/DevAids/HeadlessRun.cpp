/*
 * Plays one level in a World of its own with an Autopilot at the wheel, and sums the run up.
 * Preparation by seed comes first, then the watch, the world's settings, the recording and the
 * scene; after that frames run until RunWatch ends the run or the limit is reached. The text
 * helpers here also serve the balance report.
 */
#include "vantor/Game/DevAids/HeadlessRun.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/World.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/SceneManager.h"
#include "vantor/Game/DevAids/Autopilot.h"
#include "vantor/Game/DevAids/Replay.h"
#include "vantor/Game/DevAids/RunWatch.h"

namespace Vantor::Game::DevAids {

RunSummary HeadlessRun(const RunOptions& o) {
  PrepareRun(o.seed, o.giveTurret);
  RunWatch watch(o.level, o.seed);
  // Held by pointer so that the whole world can pass to the caller through keepWorld at the end.
  auto played = std::make_unique<engine::World>();
  engine::World& world = *played;
  world.System<engine::AssetDatabase>().SetRoot(o.contentDir);
  world.System<engine::AnimationSystem>().SetPosing(o.poses);
  if (o.record) o.record->Start(world, o.level, o.seed);
  // When the level does not load, the summary holds just the level, the seed and this ending, and
  // keepWorld is left untouched.
  if (!world.System<engine::SceneManager>().LoadSceneNow(o.level)) {
    RunSummary s;
    s.level = o.level;
    s.seed = o.seed;
    s.ending = "no level";
    return s;
  }
  world.CreateGameObject("Autopilot")->AddComponent<Autopilot>();

  // Count frames, not summed frame times: the float sum falls just short and
  // would play one frame past the limit.
  const int maxFrames = static_cast<int>(std::lround(o.maxSeconds / o.frameTime));
  for (int frame = 0; frame < maxFrames; ++frame) {
    if (o.record) o.record->BeforeFrame(o.frameTime);
    world.Frame(o.frameTime);
    // Recorded before the watch is asked, so that the frame that ends the run is in the recording
    // too.
    if (o.record) o.record->AfterFrame(world);
    if (watch.AfterFrame(world)) break;
  }
  if (o.record) o.record->Finish(world);
  // Must be read before the world is handed over or, without keepWorld, destroyed on return.
  RunSummary s = watch.Summary(world);
  if (o.keepWorld) *o.keepWorld = std::move(played);
  return s;
}

std::string TwoDecimals(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

std::string RunSummary::ToText() const {
  std::string a;
  for (auto& n : achievementsUnlocked) a += (a.empty() ? "" : ", ") + n;
  return engine::Format(
      "level: {0}\nseed: {1}\nended: {2}\ndriving time: {3} s\nhits: {4}\nbest count: {5}\n"
      "coins collected: {6}\ncoin balance: {7}\nshots fired: {8}\ngifts taken: {9}\ndistance: {10} m\n"
      "achievements unlocked: {11}\n",
      level, seed, ending, TwoDecimals(drivingTime), hits, bestCount, coinsCollected, coinBalance, shotsFired,
      giftsTaken, TwoDecimals(distance), a.empty() ? std::string("none") : a);
}

std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) {
      out += engine::Format("\\u00{0}{1}", "0123456789abcdef"[(c >> 4) & 15], "0123456789abcdef"[c & 15]);
      continue;
    }
    out += c;
  }
  return out + "\"";
}

// The achievements are quoted one by one before they go between the brackets, so a run without
// them gives an empty array.
std::string RunSummary::ToJson() const {
  std::string a;
  for (auto& n : achievementsUnlocked) a += (a.empty() ? "" : ", ") + JsonString(n);
  return engine::Format(
      "{\"level\": {0}, \"seed\": {1}, \"ended\": {2}, \"drivingTime\": {3}, \"hits\": {4}, \"bestCount\": "
      "{5}, "
      "\"coinsCollected\": {6}, \"coinBalance\": {7}, \"shotsFired\": {8}, \"giftsTaken\": {9}, "
      "\"distance\": {10}, \"achievementsUnlocked\": [{11}]}",
      JsonString(level), seed, JsonString(ending), TwoDecimals(drivingTime), hits, bestCount, coinsCollected,
      coinBalance, shotsFired, giftsTaken, TwoDecimals(distance), a);
}

}  // namespace Vantor::Game::DevAids
