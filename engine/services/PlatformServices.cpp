/*
 * Owns one world's Steam and advert clients and has them deliver their notifications each frame,
 * Steam first. Neither pointer is ever null: the constructor and both setters fall back to an
 * unavailable client, so BeginFrame and the accessors need no check.
 */
#include "engine/services/PlatformServices.h"

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/services/FakeAdvertClient.h"
#include "engine/services/FakeSteamClient.h"
#include "engine/services/UnavailableAdvertClient.h"
#include "engine/services/UnavailableSteamClient.h"

namespace engine {

PlatformServices::PlatformServices(World& w)
    : WorldSystem(w),
      steam_(std::make_unique<UnavailableSteamClient>()),
      adverts_(std::make_unique<UnavailableAdvertClient>()) {}

PlatformServices::~PlatformServices() = default;

void PlatformServices::BeginFrame() {
  steam_->RunCallbacks();
  adverts_->RunCallbacks();
}

void PlatformServices::SetSteam(std::unique_ptr<SteamClient> client) {
  // The old client is destroyed together with its notifications, so handlers must subscribe again
  // on the new one.
  steam_ = client ? std::move(client) : std::make_unique<UnavailableSteamClient>();
}

void PlatformServices::SetAdverts(std::unique_ptr<AdvertClient> client) {
  adverts_ = client ? std::move(client) : std::make_unique<UnavailableAdvertClient>();
}

FakeSteamClient* PlatformServices::InstallFakeSteam(const std::string& definitionsPath) {
  auto fake = std::make_unique<FakeSteamClient>();
  if (!fake->LoadDefinitions(definitionsPath)) return nullptr;
  // Taken before the move; it stays valid only until the client is replaced or this system is
  // destroyed.
  FakeSteamClient* raw = fake.get();
  SetSteam(std::move(fake));
  return raw;
}

FakeAdvertClient* PlatformServices::InstallFakeAdverts() {
  auto fake = std::make_unique<FakeAdvertClient>();
  FakeAdvertClient* raw = fake.get();
  SetAdverts(std::move(fake));
  return raw;
}

void PlatformServices::InstallFakesFromEnvironment() {
  // An empty variable counts as unset. A faulty file gets no success message, as LoadDefinitions
  // has already logged the fault.
  if (const char* path = std::getenv("VANTOR_FAKE_STEAM"); path && *path) {
    if (InstallFakeSteam(path)) Log::Message(Format("[PlatformServices] fake Steam client from {0}", path));
  }
  if (const char* on = std::getenv("VANTOR_FAKE_ADVERTS"); on && std::string(on) == "1") {
    InstallFakeAdverts();
    Log::Message("[PlatformServices] fake advert network");
  }
}

}  // namespace engine
