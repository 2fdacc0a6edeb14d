/*
 * Turns a text script into steps and plays them in a running world through its input system, as a
 * player's presses would come in. Parse makes each command line one step; Play hands the script to
 * the runner, and BeginFrame then works on the step at next_ until Run reports it finished. The
 * phase and start time belong to the current step and start afresh with the next one, so a step
 * can spread its work over several frames by returning false. A step that fails sets error_, which
 * ends the script. StoreReport stands apart and reads the preferences alone.
 */
#include "vantor/Game/DevAids/PlayScript.h"

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "vantor/Game/Car/Car.h"
#include "vantor/Game/DevAids/Autopilot.h"

namespace Vantor::Game::DevAids {
namespace {

// The number must take up the whole text: "2.5" is read to its end, while "2.5s" leaves the s
// unread and is refused, as is an empty text.
bool ParseSeconds(const std::string& text, float& out) {
  std::istringstream in(text);
  in >> out;
  return in && in.eof() && out >= 0 && out < 1e6f;
}

}  // namespace

bool PlayScript::Parse(const std::string& text, const std::string& file, PlayScript& out, std::string& error) {
  // On a fault the steps read before the bad line stay in `out`, so its content counts when Parse
  // returns true.
  out.steps.clear();
  std::istringstream lines(text);
  std::string raw;
  for (int n = 1; std::getline(lines, raw); ++n) {
    // A '#' anywhere cuts the line, so an argument cannot hold one. Trimming the end also drops
    // the '\r' of a Windows line end, which would otherwise become part of the argument.
    std::string line = raw.substr(0, raw.find('#'));
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) continue;
    line = line.substr(start);
    const size_t space = line.find_first_of(" \t");
    const std::string word = line.substr(0, space);
    // The line's end is already trimmed, so a blank after the word has text behind it and the
    // search finds a character. Blanks inside the argument stay: "click Main Menu/Start" gives
    // "Main Menu/Start".
    std::string arg = space == std::string::npos ? "" : line.substr(line.find_first_not_of(" \t", space));
    auto fault = [&](const std::string& what) {
      error = engine::Format("{0}:{1}: {2}", file, n, what);
      return false;
    };
    PlayStep s;
    s.line = n;
    s.arg = arg;
    if (word == "wait") {
      s.kind = PlayStep::Kind::Wait;
      if (!ParseSeconds(arg, s.seconds)) return fault("wait needs a number of seconds, not \"" + arg + "\"");
    } else if (word == "click") {
      s.kind = PlayStep::Kind::Click;
      if (arg.empty()) return fault("click needs the path of a button");
    } else if (word == "key") {
      s.kind = PlayStep::Kind::Key;
      s.key = engine::KeyFromName(arg);
      if (s.key == engine::KeyCode::None) return fault("unknown key \"" + arg + "\"");
    } else if (word == "scene") {
      s.kind = PlayStep::Kind::Scene;
      if (arg.empty()) return fault("scene needs a scene name");
    } else if (word == "autopilot") {
      s.kind = PlayStep::Kind::Autopilot;
      // The default goes in first and a given number replaces it, so a bare "autopilot" gets 300
      // s.
      s.seconds = PlayScriptRunner::kRunLimit;
      if (!arg.empty() && !ParseSeconds(arg, s.seconds))
        return fault("autopilot takes a number of seconds, not \"" + arg + "\"");
    } else if (word == "shot") {
      s.kind = PlayStep::Kind::Shot;
      if (arg.empty()) return fault("shot needs a file name");
    } else {
      return fault("unknown command \"" + word + "\" (wait, click, key, scene, autopilot, shot)");
    }
    out.steps.push_back(std::move(s));
  }
  return true;
}

bool PlayScript::Load(const std::string& file, PlayScript& out, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = engine::Format("{0}: cannot read the script", file);
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), file, out, error);
}

PlayScriptRunner::PlayScriptRunner(engine::World& w) : WorldSystem(w) {
  // The listener holds `this`, so the destructor has to remove it, or a scene loaded later would
  // call into a dead runner.
  sceneListener_ = w.sceneLoaded.AddListener([this](const std::string& name) { scenes_.push_back(name); });
}

PlayScriptRunner::~PlayScriptRunner() { world().sceneLoaded.RemoveListener(sceneListener_); }

// Clearing the error and the position makes done() false again for a script with steps. The
// visited scenes are kept, so that list runs on from one script to the next.
void PlayScriptRunner::Play(PlayScript script, std::string file) {
  script_ = std::move(script);
  file_ = std::move(file);
  next_ = 0;
  phase_ = 0;
  begun_ = false;
  error_.clear();
}

std::string PlayScriptRunner::TakeShotRequest() { return std::exchange(shot_, {}); }

// The callers return false after this, so next_ stays on the failed step, and BeginFrame runs
// nothing more until the next Play.
void PlayScriptRunner::Fail(const PlayStep& step, const std::string& what) {
  error_ = engine::Format("{0}:{1}: {2}", file_, step.line, what);
  engine::Log::Error(error_);
}

void PlayScriptRunner::BeginFrame() {
  // Several steps may finish in one frame (a wait of 0, a shot); input steps
  // take their own frames.
  while (!done()) {
    PlayStep& step = script_.steps[next_];
    if (!begun_) {
      begun_ = true;
      // The clock starts when the step is first run, so elapsed is 0 in that call and a wait of 0
      // ends at once.
      started_ = world().time().unscaledTime;
    }
    if (!Run(step)) return;
    ++next_;
    phase_ = 0;
    begun_ = false;
  }
}

bool PlayScriptRunner::Run(PlayStep& step) {
  auto& input = world().System<engine::InputSystem>();
  const double elapsed = world().time().unscaledTime - started_;
  switch (step.kind) {
    case PlayStep::Kind::Wait:
      phase_ = 1;
      // The margin absorbs rounding in the summed frame times; without it a wait could end one
      // frame late.
      return elapsed >= step.seconds - 1e-6;
    case PlayStep::Kind::Key:
      // Down, up, and a frame of its own for the release to be seen alone.
      if (phase_ < 2) input.InjectKey(step.key, phase_ == 0);
      // Phase 0 presses, 1 releases and 2 ends the step, so the next step begins in the third
      // frame.
      return phase_++ == 2;
    case PlayStep::Kind::Scene:
      phase_ = 1;
      if (world().activeSceneName() == step.arg) return true;
      if (elapsed > kSceneWait) Fail(step, "the scene \"" + step.arg + "\" was not loaded");
      return false;
    case PlayStep::Kind::Shot:
      shot_ = step.arg;
      return true;
    case PlayStep::Kind::Click:
      return Click(step);
    case PlayStep::Kind::Autopilot:
      return Autopilot(step);
  }
  return true;
}

bool PlayScriptRunner::Click(PlayStep& step) {
  auto& input = world().System<engine::InputSystem>();
  // After the press the button is not looked up again, so it does not matter if the click took it
  // or its scene away.
  if (phase_ > 0) {
    // The release gets a frame to itself: the next step's press must not
    // land in the same frame, or the pointer would click there instead.
    if (phase_++ == 1) input.InjectMouseButton(0, false);
    return phase_ == 3;
  }
  const double elapsed = world().time().unscaledTime - started_;
  engine::GameObject* go = world().FindPath(step.arg);
  auto* button = go ? go->GetComponent<engine::Button>() : nullptr;
  auto* rect = button ? button->rectTransform() : nullptr;
  // Without an object or a button `rect` is null, and the test stops before `go` is dereferenced.
  // The alpha test holds the click back while a panel is still half faded or more.
  bool usable = rect && button->isActiveAndEnabled() && button->IsInteractable() &&
                engine::CanvasGroup::EffectiveAlpha(*go) > 0.5f;
  if (!usable) {
    if (elapsed > kClickWait)
      Fail(step, go ? "the button \"" + step.arg + "\" could not be clicked"
                    : "there is no button \"" + step.arg + "\" in the scene " + world().activeSceneName());
    return false;
  }
  // The position goes in before the press, so that the press lands on the button's centre.
  input.InjectMousePosition(rect->screenRect().center());
  input.InjectMouseButton(0, true);
  phase_ = 1;
  return false;
}

bool PlayScriptRunner::Autopilot(PlayStep& step) {
  const double elapsed = world().time().unscaledTime - started_;
  Car::Car* car = Car::Car::instance();
  // The wait for a car and the drive share one clock: a car that turns up after 10 s leaves 290 s
  // of a 300 s limit.
  if (phase_ == 0) {
    if (!car) {
      if (elapsed > kSceneWait) Fail(step, "there is no car to drive in the scene " + world().activeSceneName());
      return false;
    }
    autopilot_ = world().CreateGameObject("Autopilot");
    // Inside this class the plain name means the member function, so the component needs its
    // namespace.
    autopilot_->AddComponent<DevAids::Autopilot>();
    runOver_ = -1;
    phase_ = 1;
    return false;
  }
  bool finished = !car;  // the scene went away meanwhile
  // Set once, in the first frame that finds the car dead. If that is at 40 s, the step ends in the
  // first frame at or after 41.5 s.
  if (car && runOver_ < 0 && car->IsDie()) runOver_ = world().time().unscaledTime;
  if (runOver_ >= 0 && world().time().unscaledTime >= runOver_ + kAfterRun) finished = true;
  // Reaching the limit is a warning and not a failure, so the script goes on with its next step.
  if (elapsed > step.seconds) {
    engine::Log::Warning(engine::Format("{0}:{1}: the run was still going after {2} s", file_, step.line,
                                        step.seconds));
    finished = true;
  }
  if (!finished) return false;
  if (autopilot_) world().Destroy(autopilot_.get());
  world().System<engine::InputSystem>().InjectMouseButton(0, false);  // the autopilot may hold it
  return true;
}

std::string StoreReport() {
  using engine::PlayerPrefs;
  std::string out;
  auto line = [&](const char* label, const std::string& value) { out += engine::Format("{0} {1}\n", label, value); };
  line("coins", std::to_string(PlayerPrefs::GetInt("_countConins")));
  line("best", std::to_string(PlayerPrefs::GetInt("_countHits")));
  line("total hits", std::to_string(PlayerPrefs::GetInt("allHist")));
  line("total time", engine::Format("{0}", PlayerPrefs::GetFloat("allTime")));
  std::string guns, items;
  // The first entry spells out std::pair to give the list its element type; the bare braces after
  // it cannot be deduced on their own.
  for (auto [key, name] : {std::pair{"_isBuyTurret", "turret"}, {"_isBuyMinigun", "minigun"},
                           {"_isBuyRocket", "rocket"}, {"_isBuyFire", "fire"}})
    if (PlayerPrefs::GetInt(key) > 0) guns += (guns.empty() ? "" : " ") + std::string(name);
  for (auto [key, name] : {std::pair{"_isBuySmallAmmoBox", "small ammo"}, {"_isBuyMediumAmmoBox", "medium ammo"},
                           {"_isBuyLargeAmmoBox", "large ammo"}, {"_isBuyBarrelHeatsink", "heat sink"},
                           {"_isBuyHandBreak", "hand brake"}})
    if (PlayerPrefs::GetInt(key) > 0) items += (items.empty() ? "" : ", ") + std::string(name);
  // Guns are parted by blanks but items by commas, because item names such as "heat sink" hold
  // blanks themselves.
  line("guns", guns.empty() ? "none" : guns);
  line("items", items.empty() ? "none" : items);
  line("advert count", std::to_string(PlayerPrefs::GetInt("admob_count")));
  return out;
}

}  // namespace Vantor::Game::DevAids
