// A player's walk through the menu scene as it ships, with the mouse and the
// keyboard injected as the window would feed them.
#include "MenuSceneRig.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "vantor/Game/Preferences/PrefDatasOptions.h"

using namespace engine;
using Vantor::Game::Preferences::PrefDatasOptions;

namespace {

struct MenuWalk : menus::MenuSceneRig {
  void SetUp() override {
    MenuSceneRig::SetUp();
    options = w.System<AssetDatabase>().LoadAsset<PrefDatasOptions>("prefs/options");
    ASSERT_NE(options, nullptr);
  }
  // The music as the sound device is told to play it.
  float MusicVolume() {
    for (const auto& [id, voice] : w.System<AudioSystem>().recorder()->live())
      if (voice.clip == "music_loop") return voice.volume;
    ADD_FAILURE() << "no music playing";
    return -1;
  }

  PrefDatasOptions* options = nullptr;
};

TEST_F(MenuWalk, EveryScreenAndBackWhileTheOptionsChangeWhatIsStoredHeardAndShown) {
  LogCapture log;
  Seconds(5);  // the menu fades in, the music rises to the default half
  EXPECT_NEAR(MusicVolume(), 0.5f, 0.01f);
  EXPECT_LT(Alpha("Options Screen"), 0.01f);

  Click("Menu/Options");
  Seconds(2.6f);  // 1 s, the menu's 0.8 s fade-out, the screen's 0.5 s slide in
  EXPECT_FLOAT_EQ(Alpha("Options Screen"), 1);
  EXPECT_FLOAT_EQ(At("Options Screen/Panel")->GetComponent<RectTransform>()->anchoredPosition().x, -300);
  EXPECT_LT(Alpha("Menu/Start"), 0.01f);

  // The music slider, dragged with the mouse from a fifth to four fifths.
  Drag("Options Screen/Panel/Music", 0.2f, 0.8f);
  EXPECT_NEAR(At("Options Screen/Panel/Music")->GetComponent<Slider>()->value(), 0.8f, 1e-4f);
  EXPECT_NEAR(PlayerPrefs::GetFloat("_volumeMusic"), 0.8f, 1e-4f);
  EXPECT_NEAR(options->VolumeMusic(), 0.8f, 1e-4f);
  Seconds(6);  // the music follows the slider
  EXPECT_NEAR(MusicVolume(), 0.8f, 0.01f);

  // The keyboard: down to the sound slider, one step left; down to the
  // resolution, one step right, and Enter applies it.
  w.System<EventSystem>().SetSelectedGameObject(At("Options Screen/Panel/Music"));
  Key(KeyCode::DownArrow);
  EXPECT_EQ(Focused(), At("Options Screen/Panel/Sound"));
  Key(KeyCode::LeftArrow);
  EXPECT_NEAR(PlayerPrefs::GetFloat("_volumeSound"), 0.4f, 1e-4f);
  Key(KeyCode::DownArrow);
  EXPECT_EQ(Focused(), At("Options Screen/Panel/Resolution"));
  Key(KeyCode::RightArrow);
  EXPECT_EQ(Focused(), At("Options Screen/Panel/Resolution"));  // left and right stay on the chooser
  EXPECT_TRUE(At("Options Screen/Panel/Resolution/Chooser/right hit")->activeSelf());
  Seconds(0.1f);
  EXPECT_EQ(At("Options Screen/Panel/Resolution/Chooser/Text")->GetComponent<engine::Text>()->text(),
            "1366 x 768");
  Key(KeyCode::Return);
  EXPECT_EQ(w.System<Screen>().currentResolution(), (Resolution{1366, 768, 60}));
  EXPECT_EQ(options->CurrentResolution(), (PrefDatasOptions::Resolution{1366, 768, 60}));

  // Full screen, with the mouse.
  Click("Options Screen/Panel/Full Screen");
  EXPECT_TRUE(w.System<Screen>().fullScreen());
  EXPECT_EQ(At("Options Screen/Panel/Full Screen/State")->GetComponent<engine::Text>()->text(), "ON");

  // The controls screen over the options, and back to them.
  Click("Options Screen/Panel/Controls");
  Seconds(1.5f);
  EXPECT_GT(Alpha("Controls Screen"), 0.99f);
  Click("Controls Screen/Panel/Back");
  Seconds(1.5f);
  EXPECT_FALSE(At("Controls Screen/Panel")->activeInHierarchy());
  EXPECT_TRUE(At("Options Screen/Panel/Music")->GetComponent<Slider>()->interactable());
  EXPECT_FLOAT_EQ(Alpha("Options Screen"), 1);

  // The credits over the options, and the back key returns to them.
  Click("Options Screen/Panel/Credits");
  Seconds(0.1f);
  EXPECT_TRUE(At("Credits Screen")->activeSelf());
  Key(KeyCode::Escape);
  EXPECT_FALSE(At("Credits Screen")->activeSelf());
  EXPECT_EQ(Focused(), At("Options Screen/Panel/Credits"));
  EXPECT_TRUE(At("Options Screen/Panel/Music")->GetComponent<Slider>()->interactable());

  // Back to the menu: the screen goes, the menu returns with the options button focused.
  Click("Options Screen/Panel/Back");
  Seconds(1.7f);
  EXPECT_LT(Alpha("Options Screen"), 0.01f);
  EXPECT_FLOAT_EQ(Alpha("Menu/Options"), 1);
  EXPECT_EQ(Focused(), At("Menu/Options"));
  EXPECT_NEAR(MusicVolume(), 0.8f, 0.01f);
  // The screen slid out of view takes no focus: right from the menu's exit
  // button (the rightmost) does not land on its buttons.
  w.System<EventSystem>().SetSelectedGameObject(At("Menu/Exit"));
  Key(KeyCode::RightArrow);
  ASSERT_NE(Focused(), nullptr);
  EXPECT_FALSE(Focused()->transform()->IsChildOf(At("Options Screen")->transform())) << Focused()->name();
  w.System<EventSystem>().SetSelectedGameObject(At("Menu/Options"));

  // The shop and back; the options keep what was set.
  Click("Menu/Shop");
  Seconds(3.5f);  // 1 s, the fade-out, the tabs sliding in one after another
  EXPECT_TRUE(At("Shop/Guns Panel")->activeSelf());
  Click("Shop/Exit");
  Seconds(3.5f);
  EXPECT_FLOAT_EQ(Alpha("Menu/Shop"), 1);
  EXPECT_EQ(Focused(), At("Menu/Shop"));

  // The achievements and back with the back key; the options keep what was set.
  Click("Menu/Achievements");
  Seconds(4.9f);  // 1 s, the fade-out, then the badges and totals
  EXPECT_TRUE(At("Statistics Screen/Panel")->activeSelf());
  Key(KeyCode::Escape);
  Seconds(2.1f);
  EXPECT_FALSE(At("Statistics Screen/Panel")->activeSelf());
  EXPECT_EQ(Focused(), At("Menu/Achievements"));
  EXPECT_NEAR(options->VolumeMusic(), 0.8f, 1e-4f);
  EXPECT_NEAR(MusicVolume(), 0.8f, 0.01f);
  EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

}  // namespace
