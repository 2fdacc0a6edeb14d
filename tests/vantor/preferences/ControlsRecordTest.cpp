/*
 * Checks that key bindings are stored by name, survive a relaunch and never leave two actions on
 * one key after a swap. Each record is made afresh and read through KeyOf, so what a second record
 * returns after Relaunch must have come from the stored preferences or the asset's defaults.
 */
#include "PrefsFixture.h"
#include "engine/core/Log.h"
#include "vantor/Game/Preferences/PrefDatasControls.h"

using namespace engine;
using Vantor::Game::Preferences::PrefDatasControls;
using Action = PrefDatasControls::Action;

namespace {
using ControlsRecord = prefstest::PrefsTest;

TEST_F(ControlsRecord, BindingsSurviveARelaunchAndAKeyTakenFromAnotherActionSwaps) {
  auto first = prefstest::Make<PrefDatasControls>();
  EXPECT_EQ(first->KeyOf(Action::Left), KeyCode::A);  // nothing stored yet: the asset's keys
  first->Bind(Action::Left, KeyCode::D);              // right's key: right takes A
  EXPECT_EQ(first->KeyOf(Action::Right), KeyCode::A);
  first->Bind(Action::Jump, KeyCode::J);
  first->Bind(Action::Jump, KeyCode::None);  // refused
  // 9 is no action: binding it has no effect, and reading it back gives None.
  first->Bind(static_cast<Action>(9), KeyCode::Q);
  Relaunch();
  auto next = prefstest::Make<PrefDatasControls>();
  EXPECT_EQ(next->KeyOf(Action::Left), KeyCode::D);
  EXPECT_EQ(next->KeyOf(Action::Right), KeyCode::A);
  EXPECT_EQ(next->KeyOf(Action::Jump), KeyCode::J);
  // Up was never bound, so it shows that the other changes left its default key alone.
  EXPECT_EQ(next->KeyOf(Action::Up), KeyCode::W);
  EXPECT_EQ(next->KeyOf(static_cast<Action>(9)), KeyCode::None);
  EXPECT_EQ(PlayerPrefs::GetString("_keyLeft"), "D");  // stored by name
}

TEST_F(ControlsRecord, AStoredNameThatIsNoKeyIsReportedAndKeepsTheAssetsKey) {
  PlayerPrefs::SetString("_keyThrow", "Banana");
  // A valid name beside the bad one shows that one unreadable entry does not stop the others from
  // loading.
  PlayerPrefs::SetString("_keyShoot", "G");
  LogCapture log;
  auto record = prefstest::Make<PrefDatasControls>();
  EXPECT_EQ(record->KeyOf(Action::Throw), KeyCode::E);
  EXPECT_EQ(record->KeyOf(Action::Shoot), KeyCode::G);
  EXPECT_TRUE(log.Contains(
      LogLevel::Warning, "[PrefDatasControls:Load] \"_keyThrow\" holds \"Banana\", which is no key; E kept"));
  EXPECT_EQ(PlayerPrefs::GetString("_keyThrow"), "Banana");  // nothing overwritten by reading
}
}  // namespace
