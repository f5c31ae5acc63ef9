/*
 * Translates between keys and their script names through one table that both directions share, so
 * a name written by one is read back by the other.
 */
#include "platform/input/Key.h"

#include <array>

namespace dw {
namespace {

// In the enum's order, so a key's name is its index
constexpr std::array<std::string_view, 46> kNames = {
    "",      "A",      "B",      "C",   "D",         "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O",
    "P",     "Q",      "R",      "S",   "T",         "U", "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4",
    "5",     "6",      "7",      "8",   "9",         "Space", "Return", "Escape", "Tab", "Backspace",
    "Left",  "Right",  "Up",     "Down",
};
static_assert(kNames.size() == static_cast<size_t>(Key::Down) + 1, "every key has its name");

}  // namespace

std::string_view KeyName(Key key) {
  const auto index = static_cast<size_t>(key);
  return index < kNames.size() ? kNames[index] : std::string_view();
}

Key KeyFromName(std::string_view name) {
  if (name.empty()) return Key::None;
  // Index 0 holds the empty name of `Key::None`, so the search starts at 1. The match is exact:
  // "a" finds no key, "A" does.
  for (size_t i = 1; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<Key>(i);
  }
  return Key::None;
}

}  // namespace dw
