#pragma once
// An in-process Steam client for tests and for trying the game without
// Steam: achievement definitions come from a data file or from code,
// answers arrive after a set number of frames, and requests or answers fail
// on demand. It records what the game asked of it.
#include <string>
#include <vector>

#include "engine/services/SteamClient.h"

namespace engine {

struct FakeAchievementDef {
  std::string id;  ///< the API name
  std::string name;
  std::string desc;
  bool achieved = false;
};

class FakeSteamClient : public SteamClient {
 public:
  FakeSteamClient();
  ~FakeSteamClient() override;

  /// Reads the app and its achievements from a JSON file:
  ///   {"appId": 1, "personaName": "Driver", "answerFrames": 2,
  ///    "achievements": [{"id": "...", "name": "...", "desc": "...", "achieved": false}]}
  /// On a fault it logs the file and place, keeps what it had, and answers false.
  bool LoadDefinitions(const std::string& path);
  bool LoadDefinitionsFromText(const std::string& text, const std::string& source);
  /// Adds or replaces one achievement.
  void Define(FakeAchievementDef def);

  // --- script ----------------------------------------------------------------
  void SetInitialized(bool value) { initialized_ = value; }
  void SetAppId(uint32_t id) { appId_ = id; }
  void SetPersonaName(std::string name) { personaName_ = std::move(name); }
  /// Notifications arrive at the frames-th RunCallbacks after their cause (at least 1).
  void SetAnswerFrames(int frames) { answerFrames_ = frames < 1 ? 1 : frames; }
  int AnswerFrames() const { return answerFrames_; }
  /// The next `count` stats requests are not sent (RequestCurrentStats answers false).
  void RefuseRequests(int count) { refuseRequests_ = count; }
  /// The next `count` stats answers carry `result` instead of OK.
  void FailAnswers(int count, SteamResult result = SteamResult::Fail);
  /// Queues a stats answer of the script's making (another game, another result).
  void QueueUserStatsReceived(UserStatsReceived answer);

  // --- what the game did -------------------------------------------------------
  int RequestAttempts() const { return requestAttempts_; }
  int RequestsSent() const { return requestsSent_; }
  const std::vector<std::string>& SetCalls() const { return setCalls_; }
  const std::vector<std::string>& ClearCalls() const { return clearCalls_; }
  int StoreCount() const { return storeCount_; }
  /// The achieved flag as last sent with StoreStats (what survives the session).
  bool IsStored(const std::string& apiName) const;
  /// The client's current copy, whether or not the stats have arrived.
  bool IsAchievedNow(const std::string& apiName) const;
  size_t DefinitionCount() const { return defs_.size(); }

  // --- SteamClient ---------------------------------------------------------------
  bool IsInitialized() const override { return initialized_; }
  uint32_t AppId() const override { return initialized_ ? appId_ : 0; }
  std::string PersonaName() const override { return initialized_ ? personaName_ : std::string(); }
  bool RequestCurrentStats() override;
  bool GetAchievement(const std::string& apiName, bool& achieved) const override;
  std::string GetAchievementDisplayAttribute(const std::string& apiName,
                                             const std::string& key) const override;
  bool SetAchievement(const std::string& apiName) override;
  bool ClearAchievement(const std::string& apiName) override;
  bool StoreStats() override;
  void RunCallbacks() override;

 private:
  struct Def {
    FakeAchievementDef def;
    bool stored = false;
  };
  struct Pending;
  Def* FindDef(const std::string& apiName);
  const Def* FindDef(const std::string& apiName) const;
  void Later(std::function<void()> deliver);

  bool initialized_ = true;
  uint32_t appId_ = 1;
  std::string personaName_ = "Player";
  int answerFrames_ = 1;
  int refuseRequests_ = 0;
  int failAnswers_ = 0;
  SteamResult failResult_ = SteamResult::Fail;
  bool statsReady_ = false;
  std::vector<Def> defs_;
  std::vector<Pending> pending_;

  int requestAttempts_ = 0;
  int requestsSent_ = 0;
  int storeCount_ = 0;
  std::vector<std::string> setCalls_;
  std::vector<std::string> clearCalls_;
};

}  // namespace engine
