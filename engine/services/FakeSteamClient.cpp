/*
 * Plays a Steam client in process: definitions give the achievements, and notifications wait in
 * pending_ until RunCallbacks has counted them down. Each achievement has two flags: def.achieved
 * is the working copy that SetAchievement and ClearAchievement change, and stored is what
 * StoreStats last took over. The SteamClient calls on achievements need statsReady_, which a
 * delivered OK answer for the current app turns on. So a game calls RequestCurrentStats, waits for
 * the answer from RunCallbacks, changes achievements and then calls StoreStats.
 */
#include "engine/services/FakeSteamClient.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/io/JsonText.h"

namespace engine {

struct FakeSteamClient::Pending {
  int framesLeft = 1;
  std::function<void()> deliver;
};

// Defaulted here, where Pending is complete, because handling the pending_ vector needs its full
// type.
FakeSteamClient::FakeSteamClient() = default;
FakeSteamClient::~FakeSteamClient() = default;

namespace {

using nlohmann::json;

void LoadError(const std::string& source, const std::string& place, const std::string& problem) {
  Log::Error(Format("[FakeSteamClient] {0}: {1}: {2}", source, place, problem));
}

}  // namespace

bool FakeSteamClient::LoadDefinitions(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error(Format("[FakeSteamClient] {0}: the file cannot be read", path));
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return LoadDefinitionsFromText(text.str(), path);
}

bool FakeSteamClient::LoadDefinitionsFromText(const std::string& text, const std::string& source) {
  json doc;
  if (JsonTextFault bad; !ParseJsonText(text, doc, bad)) {
    if (!bad.pointer.empty())
      LoadError(source, bad.pointer, bad.message);  // a repeated key
    else if (bad.byte > 0)
      LoadError(source, Format("byte {0}", bad.byte), "not valid JSON");
    else  // numbers too large for any type
      LoadError(source, "document", "not valid JSON (a number is out of range)");
    return false;
  }
  if (!doc.is_object()) {
    LoadError(source, "top level", "expected an object");
    return false;
  }

  // Everything is checked before anything is taken over.
  uint32_t appId = appId_;
  std::string persona = personaName_;
  int frames = answerFrames_;
  if (auto it = doc.find("appId"); it != doc.end()) {
    // The type test turns away negatives and fractions before the value is read, and the bound
    // matches the 24 bits that GameIdOfApp keeps.
    if (!it->is_number_unsigned() || it->get<uint64_t>() > 0xFFFFFFu) {
      LoadError(source, "appId", "expected an app id between 0 and 16777215");
      return false;
    }
    appId = it->get<uint32_t>();
  }
  if (auto it = doc.find("personaName"); it != doc.end()) {
    if (!it->is_string()) {
      LoadError(source, "personaName", "expected a string");
      return false;
    }
    persona = it->get<std::string>();
  }
  if (auto it = doc.find("answerFrames"); it != doc.end()) {
    // Read as 64 bits so that the range test comes before the narrowing to int. An unsigned value
    // too large for int64_t turns negative and fails the lower bound.
    if (!it->is_number_integer() || it->get<int64_t>() < 1 || it->get<int64_t>() > 100000) {
      LoadError(source, "answerFrames", "expected a whole number of frames from 1");
      return false;
    }
    frames = it->get<int>();
  }
  // Required, unlike the three fields above; an empty list is accepted and leaves no achievements.
  auto list = doc.find("achievements");
  if (list == doc.end() || !list->is_array()) {
    LoadError(source, "achievements", "expected a list");
    return false;
  }
  std::vector<Def> defs;
  for (size_t i = 0; i < list->size(); ++i) {
    const json& e = (*list)[i];
    const std::string place = Format("achievements[{0}]", i);
    if (!e.is_object()) {
      LoadError(source, place, "expected an object");
      return false;
    }
    Def d;
    auto id = e.find("id");
    if (id == e.end() || !id->is_string() || id->get<std::string>().empty()) {
      LoadError(source, place + ".id", "expected a non-empty string");
      return false;
    }
    d.def.id = id->get<std::string>();
    for (const char* key : {"name", "desc"}) {
      auto v = e.find(key);
      if (v == e.end()) continue;
      if (!v->is_string()) {
        LoadError(source, place + "." + key, "expected a string");
        return false;
      }
      (std::string(key) == "name" ? d.def.name : d.def.desc) = v->get<std::string>();
    }
    if (auto v = e.find("achieved"); v != e.end()) {
      if (!v->is_boolean()) {
        LoadError(source, place + ".achieved", "expected true or false");
        return false;
      }
      d.def.achieved = v->get<bool>();
    }
    // Compares with the entries already taken, so the error names the later of two equal ids.
    for (const Def& other : defs)
      if (other.def.id == d.def.id) {
        LoadError(source, place + ".id", Format("\"{0}\" is defined twice", d.def.id));
        return false;
      }
    // A loaded flag counts as stored, so the first StoreStats reports just what changed since
    // loading.
    d.stored = d.def.achieved;
    defs.push_back(std::move(d));
  }
  appId_ = appId;
  personaName_ = std::move(persona);
  answerFrames_ = frames;
  defs_ = std::move(defs);
  return true;
}

void FakeSteamClient::Define(FakeAchievementDef def) {
  if (Def* d = FindDef(def.id)) {
    d->def = std::move(def);
    // Replacing resets stored too, so the next StoreStats does not report the new definition as a
    // change.
    d->stored = d->def.achieved;
    return;
  }
  Def d;
  d.stored = def.achieved;
  d.def = std::move(def);
  defs_.push_back(std::move(d));
}

void FakeSteamClient::FailAnswers(int count, SteamResult result) {
  failAnswers_ = count;
  failResult_ = result;
}

void FakeSteamClient::QueueUserStatsReceived(UserStatsReceived answer) {
  Later([this, answer] {
    // The app id is compared at delivery, so a SetAppId made while the answer waits counts. The
    // flag is set before Dispatch so that handlers can already read achievements. Other answers
    // are still dispatched but leave the flag as it was.
    if (answer.result == SteamResult::OK && answer.gameId == GameIdOfApp(appId_)) statsReady_ = true;
    userStatsReceived.Dispatch(answer);
  });
}

bool FakeSteamClient::IsStored(const std::string& apiName) const {
  const Def* d = FindDef(apiName);
  return d && d->stored;
}

bool FakeSteamClient::IsAchievedNow(const std::string& apiName) const {
  const Def* d = FindDef(apiName);
  return d && d->def.achieved;
}

bool FakeSteamClient::RequestCurrentStats() {
  if (!initialized_) return false;
  // Counts refused requests too, unlike requestsSent_.
  ++requestAttempts_;
  if (refuseRequests_ > 0) {
    --refuseRequests_;
    return false;
  }
  ++requestsSent_;
  UserStatsReceived answer;
  answer.gameId = GameIdOfApp(appId_);
  answer.result = SteamResult::OK;
  answer.steamIdUser = 76561190000000001ull;
  // A failing answer is still a sent request: the call returns true and the failure arrives in the
  // notification. After RefuseRequests(1) and FailAnswers(1), the first call returns false, the
  // second is answered with failResult_ and the third with OK.
  if (failAnswers_ > 0) {
    --failAnswers_;
    answer.result = failResult_;
  }
  QueueUserStatsReceived(answer);
  return true;
}

bool FakeSteamClient::GetAchievement(const std::string& apiName, bool& achieved) const {
  // Cleared first, so a false return never leaves an old value in the caller's variable.
  achieved = false;
  if (!initialized_ || !statsReady_) return false;
  const Def* d = FindDef(apiName);
  if (!d) return false;
  achieved = d->def.achieved;
  return true;
}

std::string FakeSteamClient::GetAchievementDisplayAttribute(const std::string& apiName,
                                                            const std::string& key) const {
  if (!initialized_ || !statsReady_) return {};
  const Def* d = FindDef(apiName);
  if (!d) return {};
  if (key == "name") return d->def.name;
  if (key == "desc") return d->def.desc;
  return {};
}

bool FakeSteamClient::SetAchievement(const std::string& apiName) {
  // Recorded before the checks, so SetCalls also shows calls that return false.
  setCalls_.push_back(apiName);
  Def* d = initialized_ && statsReady_ ? FindDef(apiName) : nullptr;
  if (!d) return false;
  d->def.achieved = true;
  return true;
}

bool FakeSteamClient::ClearAchievement(const std::string& apiName) {
  // Recorded even when refused, as in SetAchievement.
  clearCalls_.push_back(apiName);
  Def* d = initialized_ && statsReady_ ? FindDef(apiName) : nullptr;
  if (!d) return false;
  d->def.achieved = false;
  return true;
}

bool FakeSteamClient::StoreStats() {
  if (!initialized_ || !statsReady_) return false;
  // A store without changes still counts and still gets a userStatsStored answer.
  ++storeCount_;
  const uint64_t gameId = GameIdOfApp(appId_);
  std::vector<std::string> changed;
  // Compares flags rather than calls: an achievement set and cleared again between two stores is
  // equal in both and is not reported. One that ends up cleared is reported like one that ends up
  // set.
  for (Def& d : defs_)
    if (d.stored != d.def.achieved) {
      d.stored = d.def.achieved;
      changed.push_back(d.def.id);
    }
  // The id and list are captured by value, so the answer describes the moment of the call. The
  // stats notification goes out before those of the single achievements.
  Later([this, gameId, changed] {
    userStatsStored.Dispatch(UserStatsStored{gameId, SteamResult::OK});
    for (const std::string& id : changed) userAchievementStored.Dispatch(UserAchievementStored{gameId, id});
  });
  return true;
}

void FakeSteamClient::RunCallbacks() {
  // Handlers may cause new notifications; those wait for a later frame.
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    // Queued with 2 frames, an entry drops to 1 at the first call and is delivered at the second.
    if (--it->framesLeft <= 0) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // Due entries run in the order they were queued.
  for (Pending& p : due) p.deliver();
}

FakeSteamClient::Def* FakeSteamClient::FindDef(const std::string& apiName) {
  for (Def& d : defs_)
    if (d.def.id == apiName) return &d;
  return nullptr;
}

const FakeSteamClient::Def* FakeSteamClient::FindDef(const std::string& apiName) const {
  for (const Def& d : defs_)
    if (d.def.id == apiName) return &d;
  return nullptr;
}

// The delay is taken when queuing, so a later SetAnswerFrames leaves waiting notifications alone.
void FakeSteamClient::Later(std::function<void()> deliver) {
  pending_.push_back(Pending{answerFrames_, std::move(deliver)});
}

}  // namespace engine
