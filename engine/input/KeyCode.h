#pragma once
// The keys the game reads: letters, digits, function keys, arrows, the
// editing and modifier keys, and gamepad buttons (for menu navigation).
#include <string_view>

namespace engine {

// clang-format off
enum class KeyCode {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  Space, Return, KeypadEnter, Escape, Backspace, Tab,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  JoystickButton0, JoystickButton1, JoystickButton2, JoystickButton3, JoystickButton4,
  JoystickButton5, JoystickButton6, JoystickButton7, JoystickButton8, JoystickButton9,
  Count
};
// clang-format on

inline constexpr int kKeyCount = static_cast<int>(KeyCode::Count);

/// The key's name as scene data and the rebinding screen write it ("A",
/// "UpArrow", "RightAlt"); empty for an out-of-range value.
std::string_view KeyName(KeyCode key);
/// The key with that name, or KeyCode::None.
KeyCode KeyFromName(std::string_view name);

}  // namespace engine
