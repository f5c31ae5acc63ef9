#pragma once
#include <string_view>

namespace dw {

/// A key of the keyboard, in the host's own terms: every port turns its key codes into these, and game
/// code and input scripts name them. Keys the game has no use for arrive as `Key::None` and are dropped.
enum class Key {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  Space, Return, Escape, Tab, Backspace,
  Left, Right, Up, Down,
};

/// The key's name as input scripts write it: "A" … "Z", "0" … "9", "Space", "Return", "Escape", "Tab",
/// "Backspace", "Left", "Right", "Up", "Down"; "" for `Key::None`.
std::string_view KeyName(Key key);
/// The key a name stands for (exactly as `KeyName` writes it), or `Key::None` for a name of no key.
Key KeyFromName(std::string_view name);

}  // namespace dw
