/*
 * Connects eight achievement events of the social record to eight banner animations. Awake pairs
 * each event with a member handler and keeps the listener ids; a raised event calls its handler,
 * which passes its own banner to Slide. OnDestroy uses the same event list and the kept ids to
 * detach again.
 */
#include "vantor/Game/UI/Achive/UIAchive.h"

#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/Text.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

namespace Vantor::Game::UI::Achive {

// The order here is a contract: position i must match handlers[i] in Awake, or an event would show
// another achievement's banner. OnDestroy relies on the same order to pair ids with events.
// Requires subscribed_ to be set, since it is dereferenced untested.
std::array<engine::Event<>*, 8> UIAchive::Callbacks() const {
  auto& s = *subscribed_;
  return {&s.OnHit50ZombiesInOneRound, &s.OnHit100ZombiesInOneRound,    &s.OnHit500Zombies,
          &s.OnHit4000Zombies,         &s.OnDrive5MinutesInOneRound,    &s.OnDriveFor4MinutesForNothing,
          &s.OnCollect1000Coins,       &s.OnCollect2000Coins};
}

void UIAchive::Awake() {
  // Remembers which record was subscribed to, so OnDestroy detaches from that one even if
  // prefSocial is assigned anew in the meantime.
  subscribed_ = prefSocial;
  if (!subscribed_) return;
  using Handler = void (UIAchive::*)();
  const Handler handlers[8] = {&UIAchive::Hit50ZombiesInOneRound,  &UIAchive::Hit100ZombiesInOneRound,
                               &UIAchive::OnHit500Zombies,         &UIAchive::Hit4000Zombies,
                               &UIAchive::Drive5MinutesInOneRound, &UIAchive::DriveFor4MinutesForNothing,
                               &UIAchive::Collect1000Coins,        &UIAchive::Collect2000Coins};
  auto callbacks = Callbacks();
  for (size_t i = 0; i < callbacks.size(); ++i)
    subscriptions_[i] = callbacks[i]->AddListener([self = engine::Ref<UIAchive>(this), h = handlers[i]] {
      // The listener holds a Ref rather than a bare this, and tests it before calling the handler.
      if (self) ((*self).*h)();
    });
}

void UIAchive::OnDestroy() {
  // Empty when Awake found no record; then there are no listeners to remove.
  if (!subscribed_) return;
  auto callbacks = Callbacks();
  for (size_t i = 0; i < callbacks.size(); ++i) callbacks[i]->RemoveListener(subscriptions_[i]);
  // Makes a repeated call return early instead of removing the same ids twice.
  subscribed_ = nullptr;
}

// A missing banner or position is logged and costs only this one animation; the other banners
// still work.
void UIAchive::Slide(engine::GameObject* banner) {
  if (!banner || !posShow || !posHide) {
    engine::Log::Error(engine::Format("[UIAchive] {0}: a banner or its positions are missing", name()));
    return;
  }
  // The steps run one after another: 0.5 s in, 2 s still, 0.5 s out, 3 s in total. Each call
  // builds its own sequence, so banners do not wait for one another.
  engine::Sequence seq = engine::NewSequence(*world());
  // A HUD banner moves on the screen: its places are screen points too.
  using engine::RectTransform;
  seq.Append(engine::TweenPosition(banner->transform(), RectTransform::PositionOf(*posShow), kMoveSeconds));
  seq.AppendInterval(kStaySeconds);
  seq.Append(engine::TweenPosition(banner->transform(), RectTransform::PositionOf(*posHide), kMoveSeconds));
}

namespace {
// The handlers are registered by name as well, so they can be reached without the events.
const auto kReg = engine::Register<UIAchive, engine::Behaviour>("UIAchive")
                      .Field("prefSocial", &UIAchive::prefSocial)
                      .Field("hit50ZombiesInOneRound", &UIAchive::hit50ZombiesInOneRound)
                      .Field("hit100ZombiesInOneRound", &UIAchive::hit100ZombiesInOneRound)
                      .Field("hit500Zombies", &UIAchive::hit500Zombies)
                      .Field("hit4000Zombies", &UIAchive::hit4000Zombies)
                      .Field("drive5MinutesInOneRound", &UIAchive::drive5MinutesInOneRound)
                      .Field("driveFor4MinutesForNothing", &UIAchive::driveFor4MinutesForNothing)
                      .Field("collect1000Coins", &UIAchive::collect1000Coins)
                      .Field("collect2000Coins", &UIAchive::collect2000Coins)
                      .Field("posShow", &UIAchive::posShow)
                      .Field("posHide", &UIAchive::posHide)
                      .Method("Hit50ZombiesInOneRound", &UIAchive::Hit50ZombiesInOneRound)
                      .Method("Hit100ZombiesInOneRound", &UIAchive::Hit100ZombiesInOneRound)
                      .Method("OnHit500Zombies", &UIAchive::OnHit500Zombies)
                      .Method("Hit4000Zombies", &UIAchive::Hit4000Zombies)
                      .Method("Drive5MinutesInOneRound", &UIAchive::Drive5MinutesInOneRound)
                      .Method("DriveFor4MinutesForNothing", &UIAchive::DriveFor4MinutesForNothing)
                      .Method("Collect1000Coins", &UIAchive::Collect1000Coins)
                      .Method("Collect2000Coins", &UIAchive::Collect2000Coins);
}  // namespace

}  // namespace Vantor::Game::UI::Achive
