#pragma once
// The outside services of one world: the Steam client and the advert
// network. Both default to "not available"; tests and a trial setup install
// the fakes. Their notifications are delivered at the start of every frame,
// before Update, on the frame thread.
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/services/AdvertClient.h"
#include "engine/services/SteamClient.h"

namespace engine {

class FakeAdvertClient;
class FakeSteamClient;

class PlatformServices : public WorldSystem {
 public:
  explicit PlatformServices(World& w);
  ~PlatformServices() override;

  /// Before the input and every other system: answers are there when Update runs.
  int Order() const override { return -1000; }
  void BeginFrame() override;

  SteamClient& Steam() { return *steam_; }
  AdvertClient& Adverts() { return *adverts_; }
  /// nullptr puts back the "not available" client.
  void SetSteam(std::unique_ptr<SteamClient> client);
  void SetAdverts(std::unique_ptr<AdvertClient> client);

  /// Installs a fake Steam client with the achievements of a definitions
  /// file; nullptr (and the previous client kept) when the file is faulty.
  FakeSteamClient* InstallFakeSteam(const std::string& definitionsPath);
  FakeAdvertClient* InstallFakeAdverts();
  /// For a trial run: VANTOR_FAKE_STEAM names a definitions file and
  /// VANTOR_FAKE_ADVERTS=1 turns the fake advert network on.
  void InstallFakesFromEnvironment();

 private:
  std::unique_ptr<SteamClient> steam_;
  std::unique_ptr<AdvertClient> adverts_;
};

}  // namespace engine
