/*
 * Keeps seven key bindings and stores each as a key name. The store keys and the pointers from
 * Slots run in the order of the Action values, so an action's number picks the entry in both.
 * KeyOf and Bind load the record on first use, and Bind saves all seven bindings after a change.
 */
#include "vantor/Game/Preferences/PrefDatasControls.h"

#include "engine/core/Log.h"
#include "engine/core/Register.h"
#include "engine/core/Text.h"
#include "engine/prefs/PlayerPrefs.h"

namespace Vantor::Game::Preferences {
namespace {
using Controls = PrefDatasControls;
const auto kEnum = engine::RegisterEnum<Controls::Action>(
    "ControlAction",
    {{"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}, {"Jump", 4}, {"Shoot", 5}, {"Throw", 6}});
const auto kReg = engine::Register<Controls, PrefDatas>("PrefDatasControls")
                      .Field("_keyUp", &Controls::_keyUp)
                      .Field("_keyDown", &Controls::_keyDown)
                      .Field("_keyLeft", &Controls::_keyLeft)
                      .Field("_keyRight", &Controls::_keyRight)
                      .Field("_keyJump", &Controls::_keyJump)
                      .Field("_keyShoot", &Controls::_keyShoot)
                      .Field("_keyThrow", &Controls::_keyThrow);

// The order must match Action and Slots: index 4 is Jump in all three. An entry out of place would
// load one action's key into another's field.
constexpr std::array<const char*, Controls::kActionCount> kStoreKeys = {
    "_keyUp", "_keyDown", "_keyLeft", "_keyRight", "_keyJump", "_keyShoot", "_keyThrow"};

// A cast can put any integer into the enumeration, so both ends are checked: 0 to 6 pass, -1 and 7
// do not.
bool InRange(Controls::Action a) {
  int i = static_cast<int>(a);
  return i >= 0 && i < Controls::kActionCount;
}
}  // namespace

const char* PrefDatasControls::StoreKey(Action action) {
  return InRange(action) ? kStoreKeys[static_cast<size_t>(action)] : "";
}

// The pointers lead to this object's own fields, so Load and Bind change a binding by writing
// through them.
std::array<engine::KeyCode*, PrefDatasControls::kActionCount> PrefDatasControls::Slots() {
  return {&_keyUp, &_keyDown, &_keyLeft, &_keyRight, &_keyJump, &_keyShoot, &_keyThrow};
}

engine::KeyCode* PrefDatasControls::Slot(Action action) {
  return InRange(action) ? Slots()[static_cast<size_t>(action)] : nullptr;
}

void PrefDatasControls::Load() {
  using engine::PlayerPrefs;
  // Set whatever the reads find, so a bad stored name is reported by this load and not again at
  // every KeyOf.
  isLoaded = true;
  auto slots = Slots();
  for (size_t i = 0; i < slots.size(); ++i) {
    std::string name = PlayerPrefs::GetString(kStoreKeys[i]);
    if (name.empty()) continue;  // never chosen: the asset's key
    engine::KeyCode key = engine::KeyFromName(name);
    if (key == engine::KeyCode::None) {
      engine::Log::Warning(
          engine::Format("[PrefDatasControls:Load] \"{0}\" holds \"{1}\", which is no key; {2} kept",
                         kStoreKeys[i], name, engine::KeyName(*slots[i])));
      continue;
    }
    *slots[i] = key;
  }
}

void PrefDatasControls::Save() {
  using engine::PlayerPrefs;
  auto slots = Slots();
  // One transaction: a swap of two bindings is stored whole or not at all.
  PlayerPrefs::Batch([&] {
    for (size_t i = 0; i < slots.size(); ++i)
      PlayerPrefs::SetString(kStoreKeys[i], engine::KeyName(*slots[i]));
  });
}

engine::KeyCode PrefDatasControls::KeyOf(Action action) {
  if (!isLoaded) Load();
  engine::KeyCode* slot = Slot(action);
  return slot ? *slot : engine::KeyCode::None;
}

void PrefDatasControls::Bind(Action action, engine::KeyCode key) {
  if (!isLoaded) Load();
  engine::KeyCode* slot = Slot(action);
  if (!slot || key == engine::KeyCode::None || *slot == key) return;
  // The swap has to run while *slot still holds the old key. With Left on A and Right on D,
  // binding Left to D first gives Right the A, then Left takes D.
  for (engine::KeyCode* other : Slots())
    if (other != slot && *other == key) *other = *slot;
  *slot = key;
  Save();
}

}  // namespace Vantor::Game::Preferences
