/*
 * Maps key codes to text names and back through one table indexed by enum value, and hands the
 * same pairs to the enum registry during static initialisation.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Register.h"

namespace engine {
namespace {

// clang-format off
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U",
    "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "Space", "Return", "KeypadEnter", "Escape", "Backspace", "Tab",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "JoystickButton0", "JoystickButton1", "JoystickButton2", "JoystickButton3", "JoystickButton4",
    "JoystickButton5", "JoystickButton6", "JoystickButton7", "JoystickButton8", "JoystickButton9",
};
// clang-format on

std::vector<std::pair<std::string, int>> EnumItems() {
  std::vector<std::pair<std::string, int>> items;
  // A name's position is its enum value ("A" is 1), so a key inserted in the enum alone would
  // shift the names of the keys after it.
  for (int i = 0; i < kKeyCount; ++i) items.emplace_back(std::string(kNames[static_cast<size_t>(i)]), i);
  return items;
}

const auto& kReg = RegisterEnum<KeyCode>("KeyCode", EnumItems());

}  // namespace

std::string_view KeyName(KeyCode key) {
  int i = static_cast<int>(key);
  // Count has the value kKeyCount, so it is refused here along with negative values.
  if (i < 0 || i >= kKeyCount) return {};
  return kNames[static_cast<size_t>(i)];
}

KeyCode KeyFromName(std::string_view name) {
  // Starts at 1 because "None" and an unknown name give the same result. The match is exact: "a"
  // does not find A.
  for (int i = 1; i < kKeyCount; ++i)
    if (kNames[static_cast<size_t>(i)] == name) return static_cast<KeyCode>(i);
  return KeyCode::None;
}

}  // namespace engine
