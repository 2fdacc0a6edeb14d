// The statistics and credits screens as they ship in the menu scene, reached
// with the mouse and the keyboard injected as the window would feed them.
#include <string>

#include "MenuSceneRig.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

using StatisticWalk = menus::MenuSceneRig;

constexpr const char* kPanel = "Statistics Screen/Panel";

TEST_F(StatisticWalk, AchievementsShowWhatWasEarnedAndTheTotalsThenBackLeadsToTheMenu) {
  LogCapture log;
  PlayerPrefs::SetInt("hit500Zombies", 1);
  PlayerPrefs::SetInt("collect1000Coins", 1);
  PlayerPrefs::SetInt("allHist", 1234);
  PlayerPrefs::SetFloat("allTime", 3725.9f);
  Seconds(2);
  Click("Menu/Achievements");
  Seconds(1.9f);  // 1 s, then the menu's 0.8 s fade-out
  EXPECT_TRUE(At(kPanel)->activeSelf());
  EXPECT_EQ(Focused(), At(std::string(kPanel) + "/Exit"));
  Seconds(3);
  EXPECT_FLOAT_EQ(Alpha(std::string(kPanel) + "/Background"), 1);
  for (const char* badge : {"hit500Zombies", "collect1000Coins"})
    EXPECT_FLOAT_EQ(Alpha(std::string(kPanel) + "/" + badge), 1) << badge;
  for (const char* badge : {"hit50ZombiesInOneRound", "hit4000Zombies", "collect2000Coins"})
    EXPECT_FALSE(At(std::string(kPanel) + "/" + badge)->activeSelf()) << badge;
  EXPECT_EQ(At(std::string(kPanel) + "/Kills")->GetComponent<Text>()->text(), "1234");
  EXPECT_EQ(At(std::string(kPanel) + "/Time")->GetComponent<Text>()->text(), "1:2:5 sec");

  Key(KeyCode::Escape);  // the back key takes the exit once it is shown
  Seconds(0.6f);
  EXPECT_FALSE(At(kPanel)->activeSelf());
  Seconds(1.5f);
  EXPECT_FLOAT_EQ(Alpha("Menu/Start"), 1);
  EXPECT_EQ(Focused(), At("Menu/Achievements"));

  // A second visit shows it all again from transparent.
  Click("Menu/Achievements");
  Seconds(1.9f);
  EXPECT_LT(Alpha(std::string(kPanel) + "/hit500Zombies"), 0.01f);
  Seconds(3);
  EXPECT_FLOAT_EQ(Alpha(std::string(kPanel) + "/hit500Zombies"), 1);
  EXPECT_TRUE(At(std::string(kPanel) + "/Exit")->GetComponent<Selectable>()->interactable());
  EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

TEST_F(StatisticWalk, CreditsOpenOverTheOptionsAndGiveTheirControlsBack) {
  LogCapture log;
  Seconds(2);
  Click("Menu/Options");
  Seconds(2.6f);
  Click("Options Screen/Panel/Credits");
  Seconds(0.1f);
  ASSERT_TRUE(At("Credits Screen")->activeSelf());
  EXPECT_EQ(Focused(), At("Credits Screen"));
  EXPECT_FALSE(At("Options Screen/Panel/Music")->GetComponent<Slider>()->interactable());
  EXPECT_EQ(At("Credits Screen/Plate/Library 1")->GetComponent<Text>()->text(), "SDL2");

  Click("Options Screen/Panel/Back");  // under the credits' dim: not reached
  Seconds(1);
  EXPECT_FLOAT_EQ(Alpha("Options Screen"), 1);

  Key(KeyCode::Escape);
  EXPECT_FALSE(At("Credits Screen")->activeSelf());
  EXPECT_EQ(Focused(), At("Options Screen/Panel/Credits"));
  EXPECT_TRUE(At("Options Screen/Panel/Music")->GetComponent<Slider>()->interactable());
  EXPECT_FLOAT_EQ(Alpha("Options Screen"), 1);  // the options stay open
  EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

}  // namespace
