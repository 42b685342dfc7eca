/*
 * Turns a KeyboardEvent.code string into a virtual-key code in two ways. Letters, digits, keypad
 * digits and function keys follow a pattern, so their codes are computed from the string; other
 * names are looked up in a fixed table. The computed forms are tried first, and a string that fits
 * none of them falls through to the table. Nothing is kept between calls.
 */
#include "keymap.h"

#include <windows.h>

#include <array>
#include <cstring>
#include <string_view>
#include <utility>

#include "../common/virtual_keys.h"

namespace tesselo::platform::web {
namespace {

// Keys with a name of their own, beyond letters, digits, the keypad's
// digits and F keys.
constexpr std::array<std::pair<std::string_view, int>, 52> kKeys{{
    {"Backspace", VK_BACK},
    {"Tab", VK_TAB},
    {"Enter", VK_RETURN},
    {"NumpadEnter", VK_RETURN},
    {"Escape", VK_ESCAPE},
    {"Space", VK_SPACE},
    {"Pause", VK_PAUSE},
    {"CapsLock", VK_CAPITAL},
    {"PageUp", VK_PRIOR},
    {"PageDown", VK_NEXT},
    {"End", VK_END},
    {"Home", VK_HOME},
    {"ArrowLeft", VK_LEFT},
    {"ArrowUp", VK_UP},
    {"ArrowRight", VK_RIGHT},
    {"ArrowDown", VK_DOWN},
    {"Insert", VK_INSERT},
    {"Delete", VK_DELETE},
    {"ShiftLeft", VK_LSHIFT},
    {"ShiftRight", VK_RSHIFT},
    {"ControlLeft", VK_LCONTROL},
    {"ControlRight", VK_RCONTROL},
    {"AltLeft", VK_LMENU},
    {"AltRight", VK_RMENU},
    {"MetaLeft", VK_LWIN},
    {"MetaRight", VK_RWIN},
    {"OSLeft", VK_LWIN},
    {"OSRight", VK_RWIN},
    {"ContextMenu", kVkApps},
    {"PrintScreen", kVkSnapshot},
    {"NumLock", kVkNumLock},
    {"ScrollLock", kVkScroll},
    {"NumpadMultiply", kVkMultiply},
    {"NumpadAdd", kVkAdd},
    {"NumpadSubtract", kVkSubtract},
    {"NumpadDecimal", kVkDecimal},
    {"NumpadDivide", kVkDivide},
    {"Semicolon", 0xBA},
    {"Equal", 0xBB},
    {"Comma", 0xBC},
    {"Minus", 0xBD},
    {"Period", 0xBE},
    {"Slash", 0xBF},
    {"Backquote", 0xC0},
    {"BracketLeft", 0xDB},
    {"Backslash", 0xDC},
    {"BracketRight", 0xDD},
    {"Quote", 0xDE},
    {"IntlBackslash", 0xE2},
    {"IntlRo", 0xC1},
    {"IntlYen", 0xDC},
    {"NumpadComma", 0xBC},
}};

// The number after `prefix` in `code` when it is one of 1..max (or 0..max
// with zero allowed), else -1.
int NumberAfter(std::string_view code, std::string_view prefix, int min, int max) {
  // One or two characters must follow the prefix, so n stays within 99 and the read of the first
  // digit below is in bounds. NumpadAdd, with three, fails here and is left to the table.
  if (code.size() <= prefix.size() || code.size() > prefix.size() + 2 ||
      code.substr(0, prefix.size()) != prefix)
    return -1;
  int n = 0;
  for (char c : code.substr(prefix.size())) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  // F01 would otherwise pass as 1; a lone 0, as in Digit0, is kept.
  if (code[prefix.size()] == '0' && code.size() > prefix.size() + 1) return -1;
  return n >= min && n <= max ? n : -1;
}

}  // namespace

int VirtualKeyOfCode(const char* raw) {
  if (!raw) return 0;
  // Reads at most 32 characters, more than the longest table name has, so a cut string matches
  // nothing.
  std::string_view code(raw, strnlen(raw, 32));
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
    return code[3];
  if (int n = NumberAfter(code, "Digit", 0, 9); n >= 0 && code.size() == 6) return '0' + n;
  if (int n = NumberAfter(code, "Numpad", 0, 9); n >= 0 && code.size() == 7) return kVkNumpad0 + n;
  // F5 gives VK_F1 + 4; F0 and F25 are out of range and end as 0.
  if (int n = NumberAfter(code, "F", 1, 24); n >= 0) return VK_F1 + n - 1;
  for (const auto& [name, key] : kKeys)
    if (name == code) return key;
  return 0;
}

}  // namespace tesselo::platform::web
