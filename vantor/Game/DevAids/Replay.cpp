/*
 * Takes down a run as the inputs it received, frame by frame, and plays it again while checking
 * that the game reaches the same states. ReplayRecorder copies the events through a tap on the
 * input system and adds a StateHash about once a second of game time; ReplayPlayer puts those
 * events in place of the live ones and compares the hashes. Both number frames from 1 and need the
 * same order of calls: BeforeFrame or Next, then the world's frame, then AfterFrame. ToText and
 * Parse carry a replay through a text file with its numbers intact.
 */
#include "vantor/Game/DevAids/Replay.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Random.h"
#include "engine/core/Text.h"
#include "engine/core/World.h"
#include "engine/io/AssetDatabase.h"
#include "engine/io/SceneManager.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Screen.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/Car/Guns/Gun.h"
#include "vantor/Game/DevAids/HeadlessRun.h"
#include "vantor/Game/DevAids/RunWatch.h"
#include "vantor/Game/Enemy/Zombie/ZombieEnemy.h"
#include "vantor/Game/Preferences/PrefDatasGameStats.h"

namespace Vantor::Game::DevAids {
namespace {
using Event = engine::InputSystem::Event;
using Kind = Event::Kind;

// FNV-1a, 64 bits: enough to tell states apart, and the same everywhere.
class Hasher {
 public:
  // The result depends on the order of the bytes, so recorder and player must add the same values
  // in the same sequence.
  void Bytes(const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h_ = (h_ ^ b[i]) * 0x100000001b3ull;
  }
  // Hashes the value as it lies in memory, so equal means equal bit for bit: 0.0 and -0.0 differ.
  // A type with padding bytes needs an overload that adds its members one by one, as the vectors
  // have.
  template <class T>
  void Add(const T& v) {
    Bytes(&v, sizeof v);
  }
  void Add(const engine::Vec3& v) { Add(v.x), Add(v.y), Add(v.z); }
  void Add(const engine::Quat& q) { Add(q.x), Add(q.y), Add(q.z), Add(q.w); }
  uint64_t value() const { return h_; }

 private:
  uint64_t h_ = 0xcbf29ce484222325ull;
};

// Fixed at 16 digits, which Parse insists on: 255 becomes "00000000000000ff". The 17th byte of the
// buffer is the terminator.
std::string Hex(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// Nine significant digits are enough to read any float back exactly; 0.1f is written as
// 0.100000001. Fewer would change recorded positions and frame times, and the replay would drift.
std::string Float(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

// Keys, axis names and string values may hold anything; the file keeps one
// token per field.
std::string Escape(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The unsigned type keeps c >> 4 within 0 to 15 for bytes above 127. A blank becomes "%20", a
  // percent sign "%25" and the byte 0xC3 "%C3".
  for (unsigned char c : s) {
    if (c > 0x20 && c < 0x7f && c != '%') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out.empty() ? "%" : out;  // a lone % is the empty text
}

bool Unescape(const std::string& s, std::string& out) {
  out.clear();
  if (s == "%") return true;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    unsigned v = 0;
    // Two characters must follow the percent sign: in "ab%4" i is 2 and the size 4, so 4 >= 4
    // refuses it.
    if (i + 2 >= s.size()) return false;
    auto r = std::from_chars(s.data() + i + 1, s.data() + i + 3, v, 16);
    // The conversion stops at the first character that is no hex digit, so "%4g" would pass as 4
    // without the check that both were used.
    if (r.ec != std::errc() || r.ptr != s.data() + i + 3) return false;
    out += static_cast<char>(v);
    i += 2;
  }
  return true;
}

// Accepts a number that fills the whole text; an empty text, trailing characters, a value out of
// the type's range, infinity and NaN give false. The base applies to integers alone.
template <class T>
bool Number(const std::string& s, T& out, int base = 10) {
  const char* end = s.data() + s.size();
  std::from_chars_result r;
  if constexpr (std::is_floating_point_v<T>)
    r = std::from_chars(s.data(), end, out);
  else
    r = std::from_chars(s.data(), end, out, base);
  if constexpr (std::is_floating_point_v<T>)
    if (!std::isfinite(out)) return false;
  return !s.empty() && r.ec == std::errc() && r.ptr == end;
}

struct KindName {
  Kind kind;
  const char* name;
};
// These words are part of the file format, and both EventText and ParseEvent look them up here. A
// new kind needs an entry here and a case in both functions; changing a word makes existing replay
// files unreadable.
constexpr KindName kKinds[] = {{Kind::Key, "key"},
                               {Kind::Mouse, "mouse"},
                               {Kind::MouseMove, "move"},
                               {Kind::TouchBegin, "touch-begin"},
                               {Kind::TouchMove, "touch-move"},
                               {Kind::TouchEnd, "touch-end"},
                               {Kind::TouchCancel, "touch-cancel"},
                               {Kind::Axis, "axis"},
                               {Kind::ReleaseAll, "release-all"}};

std::string EventText(const Event& e) {
  const char* name = "";
  for (auto& k : kKinds)
    if (k.kind == e.kind) name = k.name;
  std::string out = name;
  switch (e.kind) {
    case Kind::Key:
    case Kind::Mouse:
      return out + " " + std::to_string(e.code) + (e.down ? " 1" : " 0");
    case Kind::MouseMove:
      return out + " " + Float(e.position.x) + " " + Float(e.position.y);
    case Kind::TouchBegin:
    case Kind::TouchMove:
      return out + " " + std::to_string(e.code) + " " + Float(e.position.x) + " " + Float(e.position.y);
    case Kind::TouchEnd:
    case Kind::TouchCancel:
      return out + " " + std::to_string(e.code);
    case Kind::Axis:
      return out + " " + Escape(e.axis) + " " + Float(e.value);
    case Kind::ReleaseAll:
      return out;
  }
  return out;
}

// The event in the words after "event FRAME".
bool ParseEvent(const std::vector<std::string>& w, Event& e) {
  // The caller has checked that there are at least three words, so w[2] exists.
  const KindName* k =
      std::find_if(std::begin(kKinds), std::end(kKinds), [&](const KindName& n) { return w[2] == n.name; });
  if (k == std::end(kKinds)) return false;
  e = Event{};
  e.kind = k->kind;
  // The number of words after the kind: "event 12 key 5 1" gives 2. Each case tests it first, so
  // that w[3] and beyond are read only when they are there.
  const size_t n = w.size() - 3;
  auto flag = [](const std::string& s, bool& out) {
    if (s != "0" && s != "1") return false;
    out = s == "1";
    return true;
  };
  switch (e.kind) {
    case Kind::Key:
    case Kind::Mouse:
      return n == 2 && Number(w[3], e.code) && flag(w[4], e.down);
    case Kind::MouseMove:
      return n == 2 && Number(w[3], e.position.x) && Number(w[4], e.position.y);
    case Kind::TouchBegin:
    case Kind::TouchMove:
      // The text of a touch carries no down flag, so it is restored here from the kind.
      e.down = true;
      return n == 3 && Number(w[3], e.code) && Number(w[4], e.position.x) && Number(w[5], e.position.y);
    case Kind::TouchEnd:
    case Kind::TouchCancel:
      return n == 1 && Number(w[3], e.code);
    case Kind::Axis:
      return n == 2 && Unescape(w[3], e.axis) && Number(w[4], e.value);
    case Kind::ReleaseAll:
      return n == 0;
  }
  return false;
}

// Splitting at blanks is enough because Escape leaves none inside a field.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> w;
  std::istringstream in(line);
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}
}  // namespace

StateHash StateHash::Of(engine::World& world, int frame) {
  StateHash h;
  h.frame = frame;
  // One hasher for each aspect, so that a mismatch can name what departed and not just that
  // something did.
  Hasher pose, speed, units, coins, hits, ammo, random;
  // Without a car, pose and speed keep the hasher's start value, which compares equal between two
  // runs that both lack one.
  if (Car::Car* car = Car::Car::instance()) {
    pose.Add(car->transform()->position());
    pose.Add(car->transform()->rotation());
    speed.Add(car->CurrentSpeed());
    if (engine::Rigidbody* body = car->body()) speed.Add(body->Velocity());
  }
  int live = 0;
  for (auto* z : world.FindObjectsOfType<Enemy::Zombie::ZombieEnemy>()) {
    units.Add(z->transform()->position());
    ++live;
  }
  // The count goes in as well, so that the number of units is part of the hash and not just their
  // positions.
  units.Add(live);
  coins.Add(Preferences::PrefDatasGameStats().CountCoins());
  if (auto* stats = world.System<engine::AssetDatabase>().LoadAsset<Preferences::PrefDatasGameStats>(
          "prefs/game_stats"))
    hits.Add(stats->HitCountCurrent());
  for (auto* gun : world.FindObjectsOfType<Car::Guns::Gun>(true)) ammo.Add(gun->currentAmmo());
  random.Add(engine::Random::StateDigest());
  // The order is fixed: the player uses the same index to look up the field's name in kNames, and
  // the file stores the fields in this order.
  h.fields = {pose.value(), speed.value(), units.value(), coins.value(),
              hits.value(), ammo.value(),  random.value()};
  return h;
}

float Replay::FrameTime(int frame) const {
  // frameTimes holds changes, each valid from its frame until the next entry. With {1, 0.02} and
  // {50, 0.03}, frame 49 gets 0.02 and frame 50 gets 0.03. The loop stops at the first later
  // entry, so the list must be sorted by frame.
  float dt = frameTimes.empty() ? 0.02f : frameTimes.front().second;
  for (auto& [from, t] : frameTimes) {
    if (from > frame) break;
    dt = t;
  }
  return dt;
}

std::string Replay::ToText() const {
  std::string out =
      engine::Format("vantor replay {0}\nlevel {1}\nseed {2}\ncontent {3}\nbuild {4}\nscreen {5} {6}\n",
                     kVersion, Escape(level), seed, contentHash, build, screenWidth, screenHeight);
  for (auto& [key, value] : store) {
    if (auto* i = std::get_if<int>(&value))
      out += "store int " + Escape(key) + " " + std::to_string(*i) + "\n";
    else if (auto* f = std::get_if<float>(&value))
      out += "store float " + Escape(key) + " " + Float(*f) + "\n";
    else
      out += "store string " + Escape(key) + " " + Escape(std::get<std::string>(value)) + "\n";
  }
  // Lines in frame order; at one frame: its time, its events, its hash.
  size_t t = 0, e = 0, h = 0;
  while (t < frameTimes.size() || e < events.size() || h < hashes.size()) {
    // Merges three sorted lists by taking the lowest frame still waiting. A list that is used up
    // offers frames + 1, so it does not hide an entry within the run. With a time at 1, an event
    // at 3 and a hash at 50, `next` goes 1, 3, 50.
    int next = std::min({t < frameTimes.size() ? frameTimes[t].first : frames + 1,
                         e < events.size() ? events[e].first : frames + 1,
                         h < hashes.size() ? hashes[h].frame : frames + 1});
    for (; t < frameTimes.size() && frameTimes[t].first == next; ++t)
      out += "time " + std::to_string(next) + " " + Float(frameTimes[t].second) + "\n";
    for (; e < events.size() && events[e].first == next; ++e)
      out += "event " + std::to_string(next) + " " + EventText(events[e].second) + "\n";
    for (; h < hashes.size() && hashes[h].frame == next; ++h) {
      out += "hash " + std::to_string(next);
      for (uint64_t f : hashes[h].fields) out += " " + Hex(f);
      out += "\n";
    }
    // An entry more than one frame past the end would not be matched by `next`, and the loop would
    // not finish without this.
    if (next > frames) break;
  }
  out += "frames " + std::to_string(frames) + "\n";
  return out;
}

bool Replay::Parse(const std::string& text, Replay& out, std::string& error) {
  // Everything is read into a local replay and moved out at the end, so a refused file leaves
  // `out` untouched.
  Replay r;
  std::istringstream in(text);
  std::string line;
  int n = 0, lastFrame = 0;
  bool ended = false, haveLevel = false, haveSeed = false, haveContent = false, haveBuild = false,
       haveScreen = false;
  auto fail = [&](const std::string& why) {
    error = engine::Format("line {0}: {1}", n, why);
    return false;
  };
  while (std::getline(in, line)) {
    ++n;
    const auto w = Words(line);
    if (n == 1) {
      int version = 0;
      if (w.size() != 3 || w[0] != "vantor" || w[1] != "replay" || !Number(w[2], version))
        return fail("not a vantor replay");
      if (version != kVersion)
        return fail(engine::Format("replay version {0}; this program reads version {1}", w[2], kVersion));
      continue;
    }
    if (w.empty()) return fail("empty line");
    if (ended) return fail("text after the final \"frames\" line");
    const std::string& what = w[0];
    // Lines that carry a frame come in frame order, within the recorded frames.
    int frame = 0;
    if (what == "time" || what == "event" || what == "hash") {
      if (w.size() < 3 || !Number(w[1], frame) || frame < 1) return fail("a frame number >= 1 is missing");
      // Equal frames are fine, going back is not: playback walks each list once with a single
      // index and would miss an entry that came too late in the file.
      if (frame < lastFrame) return fail(engine::Format("frame {0} comes after frame {1}", frame, lastFrame));
      lastFrame = frame;
    }
    if (what == "level" && w.size() == 2 && Unescape(w[1], r.level)) {
      // The level names a scene file: a plain name, never a path.
      if (r.level.empty() || r.level[0] == '.' || r.level.find_first_of("/\\") != std::string::npos)
        return fail("the level must be a scene's name");
      haveLevel = true;
    } else if (what == "seed" && w.size() == 2 && Number(w[1], r.seed)) {
      haveSeed = true;
    } else if (what == "content" && w.size() == 2) {
      r.contentHash = w[1];
      haveContent = true;
    } else if (what == "build" && w.size() == 2) {
      r.build = w[1];
      haveBuild = true;
    } else if (what == "screen" && w.size() == 3 && Number(w[1], r.screenWidth) &&
               Number(w[2], r.screenHeight) && r.screenWidth > 0 && r.screenHeight > 0) {
      haveScreen = true;
    } else if (what == "store" && w.size() == 4) {
      std::string key;
      if (!Unescape(w[2], key)) return fail("a bad store key");
      int i;
      float f;
      std::string s;
      if (w[1] == "int" && Number(w[3], i))
        r.store.emplace_back(key, i);
      else if (w[1] == "float" && Number(w[3], f))
        r.store.emplace_back(key, f);
      else if (w[1] == "string" && Unescape(w[3], s))
        r.store.emplace_back(key, s);
      else
        return fail("a bad store value");
    } else if (what == "time" && w.size() == 3) {
      float dt;
      if (!Number(w[2], dt) || dt <= 0 || dt > 1) return fail("a frame time must be in (0, 1] seconds");
      r.frameTimes.emplace_back(frame, dt);
    } else if (what == "event") {
      Event e;
      if (!ParseEvent(w, e)) return fail("a bad input event");
      r.events.emplace_back(frame, e);
    } else if (what == "hash" && w.size() == 2 + StateHash::kFields) {
      StateHash h;
      h.frame = frame;
      // The length is checked besides the value, since a hash that lost digits would still read as
      // a valid hex number.
      for (int i = 0; i < StateHash::kFields; ++i)
        if (w[2 + i].size() != 16 || !Number(w[2 + i], h.fields[i], 16)) return fail("a bad state hash");
      r.hashes.push_back(h);
    } else if (what == "frames" && w.size() == 2 && Number(w[1], r.frames) && r.frames >= lastFrame) {
      // The total must cover the last frame mentioned above it. This line also marks the file as
      // complete, so a file cut short is noticed.
      ended = true;
    } else {
      // A known word with a wrong count of fields or a bad number can end here too: "seed x" fails
      // its own branch and matches none of the later ones.
      return fail("cannot read \"" + line.substr(0, 60) + "\"");
    }
  }
  if (n == 0) {
    error = "line 1: the file is empty";
    return false;
  }
  if (!ended) return fail("the file ends before its final \"frames\" line (cut short?)");
  if (!haveLevel || !haveSeed || !haveContent || !haveBuild || !haveScreen)
    return fail("the header lacks the level, seed, content, build or screen");
  out = std::move(r);
  return true;
}

std::string ContentHash(const std::string& contentDir) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(contentDir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), contentDir, ec).generic_string());
  // A directory walk has no fixed order, and the hash depends on order, so the names are sorted
  // first.
  std::sort(files.begin(), files.end());
  Hasher h;
  for (const std::string& name : files) {
    // The + 1 takes in the string's terminating zero, which parts the name from the content after
    // it; without it "ab" holding "c" would hash like "a" holding "bc".
    h.Bytes(name.data(), name.size() + 1);
    std::ifstream in(fs::path(contentDir) / name, std::ios::binary);
    // The last, shorter block makes read fail, but gcount still gives its size: 70000 bytes come
    // as 65536 and then 4464.
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) h.Bytes(buf, static_cast<size_t>(in.gcount()));
  }
  return Hex(h.value());
}

// Has to run before the first frame, because the store is copied here as the run will find it. The
// tap holds `this`, so the recorder must stay in place until Finish takes it off.
void ReplayRecorder::Start(engine::World& world, const std::string& level, uint32_t seed) {
  replay_ = Replay{};
  replay_.level = level;
  replay_.seed = seed;
  replay_.contentHash = contentHash_;
  replay_.build = build_;
  const auto& screen = world.System<engine::Screen>();
  replay_.screenWidth = screen.width();
  replay_.screenHeight = screen.height();
  replay_.store = engine::PlayerPrefs::Store().All();
  nextHashAt_ = 1;
  world.System<engine::InputSystem>().SetEventTap([this](std::vector<Event>& events) {
    for (const Event& e : events) replay_.events.emplace_back(replay_.frames, e);
  });
}

void ReplayRecorder::BeforeFrame(float dt) {
  // Counted before the frame runs, so that the tap stamps the events of the first frame with 1.
  ++replay_.frames;
  // A frame time is noted when it changes, so a hundred frames of 0.02 s make a single entry.
  if (replay_.frameTimes.empty() || replay_.frameTimes.back().second != dt)
    replay_.frameTimes.emplace_back(replay_.frames, dt);
}

void ReplayRecorder::AfterFrame(engine::World& world) {
  if (world.time().time + 1e-9 < nextHashAt_) return;
  replay_.hashes.push_back(StateHash::Of(world, replay_.frames));
  // The next hash is due at the next whole second, not one second after this one. With frames of
  // 0.3 s of game time, hashes fall at 1.2 and then at 2.1. The tiny margin lets a summed time
  // just short of a second count as having reached it.
  nextHashAt_ = std::floor(world.time().time + 1e-9) + 1;
}

// The reference is to the recorder's own replay, which the next Start empties.
const Replay& ReplayRecorder::Finish(engine::World& world) {
  world.System<engine::InputSystem>().SetEventTap(nullptr);
  // The last frame is checked too, so that a departure near the end shows.
  if (replay_.frames > 0 && (replay_.hashes.empty() || replay_.hashes.back().frame != replay_.frames))
    replay_.hashes.push_back(StateHash::Of(world, replay_.frames));
  return replay_;
}

std::string ReplayMismatch::Text() const {
  return engine::Format(
      "the replay departs at frame {0} ({1} s of game time): {2} differs (recorded {3}, now {4})", frame,
      TwoDecimals(time), field, Hex(recorded), Hex(replayed));
}

// Store, seed, content root and screen size are set before the level is loaded, since its objects
// may read them as they come up. If the level cannot be loaded, the result is false and no tap is
// set. The tap holds `this` and the screen, so both must stay alive until AfterFrame removes it
// after the last frame.
bool ReplayPlayer::Start(engine::World& world, const std::string& contentDir) {
  engine::PlayerPrefs::UseMemory();
  for (auto& [key, value] : replay_.store) {
    if (auto* i = std::get_if<int>(&value))
      engine::PlayerPrefs::SetInt(key, *i);
    else if (auto* f = std::get_if<float>(&value))
      engine::PlayerPrefs::SetFloat(key, *f);
    else
      engine::PlayerPrefs::SetString(key, std::get<std::string>(value));
  }
  PrepareRun(replay_.seed, false);
  world.System<engine::AssetDatabase>().SetRoot(contentDir);
  auto& screen = world.System<engine::Screen>();
  screen.SetSize(replay_.screenWidth, replay_.screenHeight);
  if (!world.System<engine::SceneManager>().LoadSceneNow(replay_.level)) return false;
  // The recorded events take the place of whatever else came in (a window's
  // own mouse), frame by frame; the screen keeps its recorded size.
  world.System<engine::InputSystem>().SetEventTap([this, &screen](std::vector<Event>& events) {
    events.clear();
    // frame_ counts finished frames, so the frame now taking its input is one higher, matching the
    // recorder's numbering. Events left over from earlier frames are skipped and not delivered
    // late.
    const int now = frame_ + 1;
    while (nextEvent_ < replay_.events.size() && replay_.events[nextEvent_].first < now) ++nextEvent_;
    for (; nextEvent_ < replay_.events.size() && replay_.events[nextEvent_].first == now; ++nextEvent_)
      events.push_back(replay_.events[nextEvent_].second);
    if (screen.width() != replay_.screenWidth || screen.height() != replay_.screenHeight)
      screen.SetSize(replay_.screenWidth, replay_.screenHeight);
  });
  return true;
}

std::optional<float> ReplayPlayer::Next() const {
  // An empty result means that the recording is used up and the caller should stop stepping.
  if (frame_ >= replay_.frames) return std::nullopt;
  return replay_.FrameTime(frame_ + 1);
}

bool ReplayPlayer::AfterFrame(engine::World& world) {
  // Raised first, so that it equals the number the recorder had when it took its hash after the
  // same frame.
  ++frame_;
  for (; nextHash_ < replay_.hashes.size() && replay_.hashes[nextHash_].frame <= frame_; ++nextHash_) {
    const StateHash& want = replay_.hashes[nextHash_];
    // The first mismatch is the one kept, as later differences mostly follow from it. The loop
    // still moves past the remaining hashes, but the state is no longer computed for them.
    if (want.frame != frame_ || mismatch_) continue;
    const StateHash got = StateHash::Of(world, frame_);
    for (int i = 0; i < StateHash::kFields; ++i)
      if (got.fields[i] != want.fields[i]) {
        mismatch_ =
            ReplayMismatch{frame_, world.time().time, StateHash::kNames[i], want.fields[i], got.fields[i]};
        // The first differing field in the order of the array is reported, even if others differ
        // as well.
        break;
      }
  }
  if (frame_ >= replay_.frames) {
    // With the tap off, live input reaches the game again and the input system no longer holds a
    // pointer to this player.
    world.System<engine::InputSystem>().SetEventTap(nullptr);
    return false;
  }
  return true;
}

// An empty text means that the replay may be played. Content is compared before the build, so when
// both differ the message is about the content.
std::string ReplayRefusal(const Replay& replay, const std::string& contentHash, const std::string& build) {
  if (replay.contentHash != contentHash)
    return engine::Format(
        "it was recorded with other content (content {0}, here {1}); played here it would not be the same "
        "run",
        replay.contentHash, contentHash);
  if (replay.build != build)
    return engine::Format(
        "it was recorded by another build of vantor (build {0}, this one {1}); played here it would not be "
        "the "
        "same run",
        replay.build, build);
  return {};
}

}  // namespace Vantor::Game::DevAids
