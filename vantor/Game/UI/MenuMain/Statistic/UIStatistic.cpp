/*
 * Plays the opening of the statistics screen as one coroutine and reverses it in Hide. The
 * coroutine waits for the background fade, reveals the earned badges at intervals, fills in the
 * totals and finally unlocks the exit button. Hide stops that coroutine before fading anything,
 * then returns to the main menu when the background fade completes. The coroutine handle kept by
 * Show links the two, and the badge list is shared by both directions.
 */
#include "vantor/Game/UI/MenuMain/Statistic/UIStatistic.h"

#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/Text.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/EventSystem.h"
#include "vantor/Game/UI/MenuMain/Start/UIStart.h"

namespace Vantor::Game::UI::MenuMain::Statistic {
namespace {

// Null passes through both overloads, so callers can hand a missing object straight to Fade.
engine::CanvasGroup* GroupOf(engine::Component* c) { return c ? c->GetComponent<engine::CanvasGroup>() : nullptr; }
engine::CanvasGroup* GroupOf(engine::GameObject* go) { return go ? go->GetComponent<engine::CanvasGroup>() : nullptr; }

// A missing group fails only its own fade (TweenAlpha logs it).
engine::Tween Fade(engine::CanvasGroup* group, float to, engine::Ease ease) {
  // The returned tween can be tested: it is false when no fade started, and callers that hang work
  // on its completion need another path for that case.
  engine::Tween t = engine::TweenAlpha(group, to, UIStatistic::kFadeSeconds);
  t.SetEase(ease);
  return t;
}

}  // namespace

std::string UIStatistic::FormatTime(float seconds) {
  // The fraction is cut off, and zero, negative or NaN input gives 0. For example 3725.9 becomes
  // 3725, which is 1 hour, 125 / 60 = 2 minutes and 5 seconds: "1:2:5 sec".
  const long long whole = seconds > 0 ? static_cast<long long>(seconds) : 0;
  return engine::Format("{0}:{1}:{2} sec", whole / 3600, (whole % 3600) / 60, whole % 60);
}

// The order must match the earned flags in ShowSequence, which pairs the two arrays by index; a
// badge added or moved here has to change there too.
std::array<engine::GameObject*, 8> UIStatistic::Badges() const {
  return {hit50ZombiesInOneRound.get(),  hit100ZombiesInOneRound.get(),    hit500Zombies.get(),
          hit4000Zombies.get(),          drive5MinutesInOneRound.get(),    driveFor4MinutesForNothing.get(),
          collect1000Coins.get(),        collect2000Coins.get()};
}

void UIStatistic::Show() {
  auto& events = world()->System<engine::EventSystem>();
  // Dropping the focus first makes the next call a real change of selection even when the exit
  // button already held it.
  events.SetSelectedGameObject(nullptr);
  events.SetSelectedGameObject(buttonExit ? buttonExit->gameObject() : nullptr);
  // The handle is kept so that Hide can stop a sequence that is still running.
  showRun_ = StartCoroutine(ShowSequence());
}

engine::Co UIStatistic::ShowSequence() {
  engine::Tween bgFade = Fade(bg.get(), 1, engine::Ease::InOutCubic);
  if (leaderboard) leaderboard->Show();
  // Waits on the tween itself rather than on a fixed time, so no badge appears while the
  // background is still fading.
  auto bgDone = [bgFade] { return !bgFade.IsActive(); };
  co_await engine::Until(bgDone);

  if (prefSocial) {
    auto& s = *prefSocial;
    // The flags are read once, before the first badge wait, so a change in the preferences during
    // the reveal does not alter which badges appear.
    const std::array<bool, 8> earned = {s.Hit50ZombiesInOneRound(), s.Hit100ZombiesInOneRound(),
                                        s.Hit500Zombies(),          s.Hit4000Zombies(),
                                        s.Drive5MinutesInOneRound(), s.DriveFor4MinutesForNothing(),
                                        s.Collect1000Coins(),       s.Collect2000Coins()};
    for (size_t i = 0; i < earned.size(); ++i) {
      // An unearned badge takes no time: with only the first and fourth earned, the fourth follows
      // the first after 0.15 s, not 0.45 s.
      if (!earned[i]) continue;
      ShowAchive(Badges()[i]);  // read after each wait: a badge may be gone by then
      co_await engine::Seconds(kBadgeInterval);
    }
  }

  if (countTotalKills) {
    // Without the statistics record the total reads 0 instead of keeping the text set in the
    // scene.
    countTotalKills->SetText(std::to_string(prefDatas ? prefDatas->AllHist() : 0));
    Fade(GroupOf(countTotalKills.get()), 1, engine::Ease::OutCubic);
  }
  if (countTotalTime) {
    countTotalTime->SetText(FormatTime(prefDatas ? prefDatas->AllTime() : 0));
    Fade(GroupOf(countTotalTime.get()), 1, engine::Ease::OutCubic);
  }
  // As long as the two totals' fades, so the exit button starts to appear only when they are due
  // to finish.
  co_await engine::Seconds(kFadeSeconds);

  isShowAchivement = true;
  // _buttonExit is the object that is faded and unlocked here; buttonExit is the separate
  // reference that receives the focus in Show.
  engine::Button* exitButton = _buttonExit ? _buttonExit->GetComponent<engine::Button>() : nullptr;
  engine::Tween exitFade = Fade(GroupOf(_buttonExit.get()), 1, engine::Ease::OutCubic);
  if (exitFade && exitButton)
    exitFade.OnComplete([b = engine::Ref<engine::Button>(exitButton)] {
      // The callback holds a Ref and tests it, since the button may be gone when the fade ends.
      if (b) b->SetInteractable(true);
    });
  else if (exitButton)
    exitButton->SetInteractable(true);  // a broken fade must not lock the player in
}

void UIStatistic::ShowAchive(engine::GameObject* achive) {
  if (!achive) {
    engine::Log::Error(engine::Format("[UIStatistic] {0}: an achievement badge is missing", name()));
    return;
  }
  // Activated before the fade, because an inactive badge would not be drawn while its alpha rises.
  achive->SetActive(true);
  Fade(GroupOf(achive), 1, engine::Ease::InOutCubic);
}

void UIStatistic::HideAchive(engine::GameObject* achive) {
  if (!achive) return;
  engine::Tween t = Fade(GroupOf(achive), 0, engine::Ease::InOutCubic);
  // The badge stays active while it fades and is switched off only when the tween completes.
  if (t)
    t.OnComplete([go = engine::Ref<engine::GameObject>(achive)] {
      if (go) go->SetActive(false);
    });
}

void UIStatistic::Hide() {
  isShowAchivement = false;
  // Stopped before the fades below, so that a sequence still in its waits cannot reveal another
  // badge after the badges were told to disappear.
  StopCoroutine(showRun_);
  engine::Tween bgFade = Fade(bg.get(), 0, engine::Ease::InOutCubic);
  // Hands the focus back to the menu and then switches this screen off. It normally runs from the
  // tween, after Hide has returned, so it holds a Ref to the screen and gives up if that is gone.
  auto back = [self = engine::Ref<UIStatistic>(this)] {
    if (!self) return;
    if (self->uiStart) self->uiStart->OnShow(self->buttAchive.get());
    self->gameObject()->SetActive(false);
  };
  if (bgFade)
    bgFade.OnComplete(back);
  else
    back();
  for (engine::GameObject* badge : Badges()) HideAchive(badge);
  if (leaderboard) leaderboard->Hide();
  if (countTotalKills) Fade(GroupOf(countTotalKills.get()), 0, engine::Ease::OutCubic);
  if (countTotalTime) Fade(GroupOf(countTotalTime.get()), 0, engine::Ease::OutCubic);
  engine::Button* exitButton = _buttonExit ? _buttonExit->GetComponent<engine::Button>() : nullptr;
  // Locked before its fade rather than after it, so the button takes no further clicks while it
  // disappears.
  if (exitButton) exitButton->SetInteractable(false);
  Fade(GroupOf(_buttonExit.get()), 0, engine::Ease::OutCubic);
}

namespace {
const auto kReg = engine::Register<UIStatistic, engine::Behaviour>("UIStatistic")
                      .Field("hit50ZombiesInOneRound", &UIStatistic::hit50ZombiesInOneRound)
                      .Field("hit100ZombiesInOneRound", &UIStatistic::hit100ZombiesInOneRound)
                      .Field("hit500Zombies", &UIStatistic::hit500Zombies)
                      .Field("hit4000Zombies", &UIStatistic::hit4000Zombies)
                      .Field("drive5MinutesInOneRound", &UIStatistic::drive5MinutesInOneRound)
                      .Field("driveFor4MinutesForNothing", &UIStatistic::driveFor4MinutesForNothing)
                      .Field("collect1000Coins", &UIStatistic::collect1000Coins)
                      .Field("collect2000Coins", &UIStatistic::collect2000Coins)
                      .Field("bg", &UIStatistic::bg)
                      .Field("leaderboard", &UIStatistic::leaderboard)
                      .Field("prefSocial", &UIStatistic::prefSocial)
                      .Field("prefDatas", &UIStatistic::prefDatas)
                      .Field("buttonExit", &UIStatistic::buttonExit)
                      .Field("uiStart", &UIStatistic::uiStart)
                      .Field("buttAchive", &UIStatistic::buttAchive)
                      .Field("countTotalKills", &UIStatistic::countTotalKills)
                      .Field("countTotalTime", &UIStatistic::countTotalTime)
                      .Field("_buttonExit", &UIStatistic::_buttonExit)
                      .Method("Show", &UIStatistic::Show)
                      .Method("Hide", &UIStatistic::Hide);
}  // namespace

}  // namespace Vantor::Game::UI::MenuMain::Statistic
