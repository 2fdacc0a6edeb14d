/*
 * Mirrors one Steam achievement: Build copies its state and texts from the Steam client, and
 * Achieve and Reset then change the client and the local flag together. Neither stores the result,
 * so the caller has to call StoreStats afterwards, as the manager does per batch.
 */
#include "vantor/Game/SteamAchievements/Achievement.h"

#include "engine/core/Log.h"
#include "engine/services/PlatformServices.h"

namespace Vantor::Game::SteamAchievements {

void Achievement::Achieve() {
  if (isAchieved()) return;
  SetIsAchieved(true);
  services_->Steam().SetAchievement(id());
}

void Achievement::Reset() {
  services_->Steam().ClearAchievement(id());
  SetIsAchieved(false);
}

std::shared_ptr<Achievement> Achievement::Build(SteamAchieveManager::AchieveNames name,
                                                engine::PlatformServices& services) {
  const std::string id = SteamAchieveManager::GetId(name);
  // Only a value outside the name table has no id; the warning then shows its number, such as -1.
  if (id.empty()) {
    engine::Log::Warning(engine::Format("Wrong Achieve name!! [{0}]", SteamAchieveManager::NameOf(name)));
    return nullptr;
  }
  engine::SteamClient& steam = services.Steam();
  bool achieved = false;
  if (!steam.GetAchievement(id, achieved)) return nullptr;
  auto a = std::make_shared<Achievement>(services);
  a->SetName(steam.GetAchievementDisplayAttribute(id, "name"));
  a->SetDesc(steam.GetAchievementDisplayAttribute(id, "desc"));
  a->SetIsAchieved(achieved);
  a->SetId(id);
  a->SetSecondName(SteamAchieveManager::NameOf(name));
  return a;
}

}  // namespace Vantor::Game::SteamAchievements
