/*
 * Declares the HUD component that holds one banner per achievement event, two shared positions,
 * and the bookkeeping for its event listeners. The public handlers all funnel into the private
 * Slide and differ only in the banner they pass.
 */
#pragma once
#include <array>
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "vantor/Game/Preferences/PrefDatasSocialCenter.h"

namespace Vantor::Game::UI::Achive {

/// The banners of the HUD: when an achievement is earned its banner slides
/// to posShow, stays 2 s, then slides back to posHide. Banners earned
/// together slide together.
class UIAchive : public engine::Behaviour {
 public:
  // Seconds for one slide; it is used for the way in and for the way out.
  static constexpr float kMoveSeconds = 0.5f;
  static constexpr float kStaySeconds = 2;

  void Awake() override;
  void OnDestroy() override;

  // The handlers share one signature, so Awake can keep them in an array of member pointers. An
  // unassigned banner arrives in Slide as null and is logged there.
  void Hit50ZombiesInOneRound() { Slide(hit50ZombiesInOneRound.get()); }
  void Hit100ZombiesInOneRound() { Slide(hit100ZombiesInOneRound.get()); }
  void OnHit500Zombies() { Slide(hit500Zombies.get()); }
  void Hit4000Zombies() { Slide(hit4000Zombies.get()); }
  void Drive5MinutesInOneRound() { Slide(drive5MinutesInOneRound.get()); }
  void DriveFor4MinutesForNothing() { Slide(driveFor4MinutesForNothing.get()); }
  void Collect1000Coins() { Slide(collect1000Coins.get()); }
  void Collect2000Coins() { Slide(collect2000Coins.get()); }

  // Source of the events. It must be assigned before Awake runs, which is the only place that
  // subscribes.
  engine::Ref<Preferences::PrefDatasSocialCenter> prefSocial;
  engine::Ref<engine::GameObject> hit50ZombiesInOneRound;
  engine::Ref<engine::GameObject> hit100ZombiesInOneRound;
  engine::Ref<engine::GameObject> hit500Zombies;
  engine::Ref<engine::GameObject> hit4000Zombies;
  engine::Ref<engine::GameObject> drive5MinutesInOneRound;
  engine::Ref<engine::GameObject> driveFor4MinutesForNothing;
  engine::Ref<engine::GameObject> collect1000Coins;
  engine::Ref<engine::GameObject> collect2000Coins;
  engine::Ref<engine::Transform> posShow;
  engine::Ref<engine::Transform> posHide;

 private:
  void Slide(engine::GameObject* banner);
  std::array<engine::Event<>*, 8> Callbacks() const;
  // Listener ids, indexed like the result of Callbacks().
  std::array<uint64_t, 8> subscriptions_{};
  engine::Ref<Preferences::PrefDatasSocialCenter> subscribed_;
};

}  // namespace Vantor::Game::UI::Achive
