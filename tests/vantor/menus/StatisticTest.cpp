/*
 * Steps the statistics screen, its leaderboard panel and the leaderboard rows frame by frame and
 * checks what becomes visible, in what order and when. The first fixture builds a screen by hand
 * in a world under construction, fills the preference records directly and starts the show by
 * activating the root. The second builds just a board with its rows and drives their fades. Time
 * passes solely through stepped frames, so durations are asserted as frame counts with a little
 * slack for the frame on which a fade ends.
 */
#include <string>
#include <vector>

#include "MenuRig.h"
#include "engine/core/Log.h"
#include "engine/ui/EventSystem.h"
#include "vantor/Game/Preferences/PrefDatasGameStats.h"
#include "vantor/Game/Preferences/PrefDatasSocialCenter.h"
#include "vantor/Game/UI/MenuMain/Statistic/UILeaderBoard.h"
#include "vantor/Game/UI/MenuMain/Statistic/UIPosition.h"
#include "vantor/Game/UI/MenuMain/Statistic/UIStatistic.h"

using namespace engine;
using Vantor::Game::Preferences::PrefDatasGameStats;
using Vantor::Game::Preferences::PrefDatasSocialCenter;
using Vantor::Game::UI::MenuMain::Statistic::UILeaderBoard;
using Vantor::Game::UI::MenuMain::Statistic::UIPosition;
using Vantor::Game::UI::MenuMain::Statistic::UIStatistic;

namespace {

struct Statistic : menus::MenuRig {
  void SetUp() override {
    MenuRig::SetUp();
    social.prefStats = &stats;
    root = w.CreateUnderConstruction("Statistic", canvas->transform());
    // The root stays inactive through construction, so a test can store its preferences first and
    // then start the show itself with SetActive(true).
    root->SetActive(false);
    screen = root->AddComponent<UIStatistic>();
    screen->bg = Group("bg");
    screen->prefSocial = &social;
    screen->prefDatas = &stats;
    screen->buttonExit = MakeButton("exit", root);
    screen->countTotalKills = MakeText("kills", root);
    screen->countTotalTime = MakeText("time", root);
    // Each total gets its own transparent group, so a test can tell from its alpha when the text
    // starts to fade in.
    for (Text* t : {screen->countTotalKills.get(), screen->countTotalTime.get()})
      t->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0);
    Button* exitRect = MakeButton("exitRect", root);
    // The exit starts transparent and refuses clicks. The tests on it rely on this state, since
    // they look for the moment it becomes interactable.
    exitRect->GetComponent<CanvasGroup>()->SetAlpha(0);
    exitRect->SetInteractable(false);
    screen->_buttonExit = exitRect->gameObject();
    // The order of these slots is the order in which the badges are expected to appear.
    // BadgeFrames and the interval checks index badges by it, so a reordering here changes what
    // the tests assert.
    Ref<GameObject>* slots[] = {&screen->hit50ZombiesInOneRound, &screen->hit100ZombiesInOneRound,
                                &screen->hit500Zombies,          &screen->hit4000Zombies,
                                &screen->drive5MinutesInOneRound, &screen->driveFor4MinutesForNothing,
                                &screen->collect1000Coins,       &screen->collect2000Coins};
    for (int i = 0; i < 8; ++i) {
      GameObject* badge = Group("badge" + std::to_string(i))->gameObject();
      badge->SetActive(false);
      *slots[i] = badge;
      badges.push_back(badge);
    }
    GameObject* board = Object("board", root);
    screen->leaderboard = board->AddComponent<UILeaderBoard>();
    screen->leaderboard->bg = board->AddComponent<CanvasGroup>();
    w.FinishConstruction(root);
  }
  // Makes a transparent group under the root. The root must exist before this is called, as it is
  // the parent.
  CanvasGroup* Group(const std::string& name) {
    GameObject* go = Object(name, root);
    go->AddComponent<RectTransform>();
    auto* g = go->AddComponent<CanvasGroup>();
    g->SetAlpha(0);
    return g;
  }
  /// Frames (at 0.01 s) until each badge turns active; -1 for one that never does.
  std::vector<int> BadgeFrames(int limit = 400) {
    // Looks at the badges before stepping, so the recorded number is how many frames had run since
    // the call: 50 means 0.5 s. It runs all of its frames even after the last badge has appeared,
    // which leaves later fades time to finish.
    std::vector<int> at(8, -1);
    for (int f = 0; f < limit; ++f) {
      for (int i = 0; i < 8; ++i)
        if (at[i] < 0 && badges[i]->activeSelf()) at[i] = f;
      w.Frame(0.01f);
    }
    return at;
  }
  Button* ExitButton() { return screen->_buttonExit->GetComponent<Button>(); }

  PrefDatasGameStats stats;
  PrefDatasSocialCenter social;
  GameObject* root = nullptr;
  UIStatistic* screen = nullptr;
  std::vector<GameObject*> badges;
};

TEST(StatisticTime, WholeSecondsAsHoursMinutesSeconds) {
  // The fraction is dropped, not rounded: 3725.9 becomes 3725 = 3600 + 2 * 60 + 5, so 1:2:5, and
  // 59.99 stays at 59. Hours do not wrap into days, as 90061 = 25 * 3600 + 61 gives 25:1:1. A
  // negative time reads as zero, and no part is padded with zeros.
  struct Case {
    float seconds;
    const char* text;
  } cases[] = {{3725.9f, "1:2:5 sec"}, {0, "0:0:0 sec"}, {59.99f, "0:0:59 sec"}, {3600, "1:0:0 sec"},
               {90061, "25:1:1 sec"}, {-3, "0:0:0 sec"}};
  for (const Case& c : cases) EXPECT_EQ(UIStatistic::FormatTime(c.seconds), c.text) << c.seconds;
}

TEST_F(Statistic, AllEightBadgesAppearInOrderAtIntervalsThenTheTotals) {
  for (const char* key : {"hit50ZombiesInOneRound", "hit100ZombiesInOneRound", "hit500Zombies", "hit4000Zombies",
                          "drive5MinutesInOneRound", "driveFor4MinutesForNothing", "collect1000Coins",
                          "collect2000Coins"})
    PlayerPrefs::SetInt(key, 1);
  // The totals and badge keys are stored before the root is activated, so the values are in place
  // when the show begins.
  stats.AddToAllHist(42);
  stats.AddToAllTime(3725.9f);
  root->SetActive(true);
  EXPECT_EQ(w.System<EventSystem>().currentSelectedGameObject(), screen->buttonExit->gameObject());
  std::vector<int> at = BadgeFrames();
  // The first badge follows the 0.5 s background fade; each next one 0.15 s later.
  EXPECT_GE(at[0], 49);
  EXPECT_LE(at[0], 52);
  // 0.15 s is 15 frames of 0.01 s. One frame either way is allowed, because summed float steps may
  // cross the limit a frame early or late.
  for (int i = 1; i < 8; ++i) {
    EXPECT_GE(at[i] - at[i - 1], 14) << i;
    EXPECT_LE(at[i] - at[i - 1], 16) << i;
  }
  // BadgeFrames has run 400 frames, or 4 s, by now. The last badge is due at about 0.5 + 7 * 0.15
  // = 1.55 s, so the totals and the last fade have had time to end.
  EXPECT_EQ(screen->countTotalKills->text(), "42");
  EXPECT_EQ(screen->countTotalTime->text(), "1:2:5 sec");
  EXPECT_FLOAT_EQ(badges[7]->GetComponent<CanvasGroup>()->alpha(), 1);
}

TEST_F(Statistic, WithNothingEarnedTheTotalsFollowTheBackgroundAtOnce) {
  root->SetActive(true);
  int frames = FramesUntil([&] { return screen->countTotalTime->GetComponent<CanvasGroup>()->alpha() > 0; }, 200,
                           0.01f);
  // With no badge to wait for, the totals start right after the 0.5 s background fade, which is 50
  // frames. A pause of 0.15 s for even one unearned badge would exceed the upper limit.
  EXPECT_GE(frames, 50);
  EXPECT_LE(frames, 54);
  EXPECT_EQ(screen->countTotalTime->text(), "0:0:0 sec");
  for (GameObject* b : badges) EXPECT_FALSE(b->activeSelf());
}

TEST_F(Statistic, ExitTakesClicksOnlyOnceFadedInAndStopsAsTheFadeOutStarts) {
  LogCapture log;
  root->SetActive(true);
  EXPECT_TRUE(log.Texts(LogLevel::Error).empty());  // the board's show starts though it is enabled after the screen
  // Background 0.5 s, totals 0.5 s, then the exit's own 0.5 s fade.
  int shown = FramesUntil([&] { return screen->isShowAchivement; }, 300, 0.01f);
  // The flag goes up before the exit's own fade has ended, so the flag alone does not mean that
  // the exit can be clicked.
  EXPECT_FALSE(ExitButton()->interactable());
  int ready = FramesUntil([&] { return ExitButton()->interactable(); }, 300, 0.01f);
  // The two counts do not share a start: shown runs from activation, about 100 frames for two
  // fades, while ready runs from the moment the flag went up, about 50 frames for one.
  EXPECT_GT(shown, 95);
  EXPECT_GE(ready, 49);
  EXPECT_FLOAT_EQ(ExitButton()->GetComponent<CanvasGroup>()->alpha(), 1);

  screen->Hide();
  // The flag and the button must change within the Hide call itself, before any frame runs, so
  // that no click lands during the fade-out.
  EXPECT_FALSE(screen->isShowAchivement);
  EXPECT_FALSE(ExitButton()->interactable());
  Frames(60, 0.01f);
  EXPECT_FALSE(root->activeSelf());  // hidden once the background has faded out
  EXPECT_FLOAT_EQ(screen->leaderboard->bg->alpha(), 0);
}

struct LeaderBoard : menus::MenuRig {
  void SetUp() override {
    MenuRig::SetUp();
    GameObject* root = Object("Board");
    board = root->AddComponent<UILeaderBoard>();
    board->bg = root->AddComponent<CanvasGroup>();
    board->scories = Object("Scores", root)->transform();
    for (int i = 0; i < 3; ++i) rows.push_back(Row("row" + std::to_string(i), board->scories->gameObject()));
    plain = Object("divider", board->scories->gameObject())->AddComponent<CanvasGroup>();  // not a row
    board->myScore = Row("mine", root);
    // The player's own row sits outside the scores parent but joins the list last, so loops over
    // rows cover it too.
    rows.push_back(board->myScore.get());
  }
  UIPosition* Row(const std::string& name, GameObject* parent) {
    GameObject* go = Object(name, parent);
    go->AddComponent<CanvasGroup>()->SetAlpha(0);
    auto* row = go->AddComponent<UIPosition>();
    row->number = MakeText("number", go);
    row->userName = MakeText("name", go);
    row->score = MakeText("score", go);
    // A place set beforehand makes it visible whether SetUserValue wrote the number or left it
    // alone.
    row->number->SetText("7");
    return row;
  }
  static float Alpha(Component* c) { return c->GetComponent<CanvasGroup>()->alpha(); }

  UILeaderBoard* board = nullptr;
  std::vector<UIPosition*> rows;
  CanvasGroup* plain = nullptr;
};

TEST_F(LeaderBoard, ARowTakesItsValuesAndKeepsItsPlaceWhenNoneIsGiven) {
  struct Case {
    const char* pos;
    const char* shownPlace;
  } cases[] = {{"3", "3"}, {"", "7"}};
  for (const Case& c : cases) {
    UIPosition* row = rows[0];
    // Both cases share one row, so its place and alpha are reset. Otherwise the second case would
    // start with the first one's place and already opaque.
    row->number->SetText("7");
    row->GetComponent<CanvasGroup>()->SetAlpha(0);
    row->SetUserValue("driver", "1200", c.pos);
    EXPECT_EQ(row->number->text(), c.shownPlace) << c.pos;
    EXPECT_EQ(row->userName->text(), "driver");
    EXPECT_EQ(row->score->text(), "1200");
    Frames(26);  // 0.52 s: the 0.5 s fade-in is over
    EXPECT_FLOAT_EQ(Alpha(row), 1) << c.pos;
  }
}

TEST_F(LeaderBoard, HidingFadesThePanelAndEveryRowIncludingThePlayersOwn) {
  // Everything starts opaque, because a fade-out from zero would prove nothing.
  for (UIPosition* row : rows) row->GetComponent<CanvasGroup>()->SetAlpha(1);
  plain->SetAlpha(1);
  board->Show();  // shows nothing: no service fills the rows
  EXPECT_FALSE(board->IsShow());
  EXPECT_FLOAT_EQ(board->bg->alpha(), 1);
  board->Hide();
  // 13 frames at 0.02 s make 0.26 s of the 0.5 s fade. Each row must be partly transparent here,
  // which rules out rows fading one after another or vanishing at once.
  Frames(13);  // half way: all fade together
  for (UIPosition* row : rows) {
    EXPECT_GT(Alpha(row), 0);
    EXPECT_LT(Alpha(row), 1);
  }
  Frames(13);
  EXPECT_FLOAT_EQ(board->bg->alpha(), 0);
  for (UIPosition* row : rows) EXPECT_FLOAT_EQ(Alpha(row), 0) << row->name();
  // The divider shares the parent with the rows but has no UIPosition, so hiding the board must
  // leave its alpha alone.
  EXPECT_FLOAT_EQ(plain->alpha(), 1);
}

}  // namespace
