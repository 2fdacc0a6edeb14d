#pragma once
// One Steam achievement as the user's stats reported it.
#include <memory>
#include <string>

#include "vantor/Game/SteamAchievements/SteamAchieveManager.h"

namespace engine {
class PlatformServices;
}

namespace Vantor::Game::SteamAchievements {

class Achievement {
 public:
  explicit Achievement(engine::PlatformServices& services) : services_(&services) {}
  virtual ~Achievement() = default;

  /// The Steam API name.
  virtual const std::string& id() const { return id_; }
  virtual void SetId(std::string value) { id_ = std::move(value); }
  virtual bool isAchieved() const { return isAchieved_; }
  virtual void SetIsAchieved(bool value) { isAchieved_ = value; }
  /// Steam's display name.
  virtual const std::string& name() const { return name_; }
  virtual void SetName(std::string value) { name_ = std::move(value); }
  /// Steam's description.
  virtual const std::string& desc() const { return desc_; }
  virtual void SetDesc(std::string value) { desc_ = std::move(value); }
  /// The enumerator's name.
  virtual const std::string& secondName() const { return secondName_; }
  virtual void SetSecondName(std::string value) { secondName_ = std::move(value); }

  /// Sets the achievement in Steam when it is not achieved yet.
  virtual void Achieve();
  /// Clears the achievement in Steam.
  virtual void Reset();

  /// The achievement as Steam knows it; nullptr (with a warning for a value
  /// outside the name table) when there is none.
  static std::shared_ptr<Achievement> Build(SteamAchieveManager::AchieveNames name,
                                            engine::PlatformServices& services);

 private:
  engine::PlatformServices* services_;
  std::string id_;
  bool isAchieved_ = false;
  std::string name_;
  std::string desc_;
  std::string secondName_;
};

}  // namespace Vantor::Game::SteamAchievements
