#pragma once
#include <array>
#include <string>

#include "engine/input/KeyCode.h"
#include "vantor/Game/Preferences/PrefDatas.h"

namespace Vantor::Game::Preferences {

/// The keyboard keys the player chose on the controls screen. Each is stored
/// by its key name ("A", "Space") under its own store key, so a reordered key
/// list cannot turn one binding into another.
class PrefDatasControls : public PrefDatas {
 public:
  enum class Action { Up = 0, Down = 1, Left = 2, Right = 3, Jump = 4, Shoot = 5, Throw = 6 };
  static constexpr int kActionCount = 7;

  engine::KeyCode _keyUp = engine::KeyCode::W;
  engine::KeyCode _keyDown = engine::KeyCode::S;
  engine::KeyCode _keyLeft = engine::KeyCode::A;
  engine::KeyCode _keyRight = engine::KeyCode::D;
  engine::KeyCode _keyJump = engine::KeyCode::Space;
  engine::KeyCode _keyShoot = engine::KeyCode::F;
  engine::KeyCode _keyThrow = engine::KeyCode::E;

  std::string Key() const override { return "PrefDatas_controls"; }
  void Save() override;
  /// A stored name that is no key is reported and leaves that binding as it was.
  void Load() override;

  /// The key bound to the action (KeyCode::None for a value outside the enumeration).
  engine::KeyCode KeyOf(Action action);
  /// Binds the key and saves. An action that held the key already takes this
  /// action's old key, so one key never does two things; None and values
  /// outside the enumeration change nothing.
  void Bind(Action action, engine::KeyCode key);

  /// The store key of the action's binding ("_keyLeft").
  static const char* StoreKey(Action action);

 private:
  engine::KeyCode* Slot(Action action);
  std::array<engine::KeyCode*, kActionCount> Slots();
};

}  // namespace Vantor::Game::Preferences
