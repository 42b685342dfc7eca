// Keysyms and key positions to virtual-key codes, for every back end whose
// keyboard speaks in keysyms (X11 and Wayland share the keysym values). Left
// and right modifiers keep their own codes here; the keyboard state reports
// the generic ones.
#include "keysyms.h"

#include <X11/keysym.h>
#include <windows.h>

#include <array>
#include <utility>

#include "virtual_keys.h"

namespace tesselo::platform {
namespace {

// Keysyms with a code of their own, beyond letters, digits and F keys.
constexpr std::array<std::pair<uint32_t, int>, 63> kKeys{{
    {XK_BackSpace, VK_BACK},
    {XK_Tab, VK_TAB},
    {XK_ISO_Left_Tab, VK_TAB},
    {XK_Return, VK_RETURN},
    {XK_KP_Enter, VK_RETURN},
    {XK_Escape, VK_ESCAPE},
    {XK_space, VK_SPACE},
    {XK_KP_Space, VK_SPACE},
    {XK_Pause, VK_PAUSE},
    {XK_Caps_Lock, VK_CAPITAL},
    {XK_Prior, VK_PRIOR},
    {XK_Next, VK_NEXT},
    {XK_End, VK_END},
    {XK_Home, VK_HOME},
    {XK_Left, VK_LEFT},
    {XK_Up, VK_UP},
    {XK_Right, VK_RIGHT},
    {XK_Down, VK_DOWN},
    {XK_Insert, VK_INSERT},
    {XK_Delete, VK_DELETE},
    {XK_KP_Prior, VK_PRIOR},
    {XK_KP_Next, VK_NEXT},
    {XK_KP_End, VK_END},
    {XK_KP_Home, VK_HOME},
    {XK_KP_Left, VK_LEFT},
    {XK_KP_Up, VK_UP},
    {XK_KP_Right, VK_RIGHT},
    {XK_KP_Down, VK_DOWN},
    {XK_KP_Insert, VK_INSERT},
    {XK_KP_Delete, VK_DELETE},
    {XK_KP_Begin, kVkClear},
    {XK_Shift_L, VK_LSHIFT},
    {XK_Shift_R, VK_RSHIFT},
    {XK_Control_L, VK_LCONTROL},
    {XK_Control_R, VK_RCONTROL},
    {XK_Alt_L, VK_LMENU},
    {XK_Alt_R, VK_RMENU},
    {XK_Meta_L, VK_LMENU},
    {XK_Meta_R, VK_RMENU},
    {XK_ISO_Level3_Shift, VK_RMENU},
    {XK_Super_L, VK_LWIN},
    {XK_Super_R, VK_RWIN},
    {XK_Menu, kVkApps},
    {XK_Print, kVkSnapshot},
    {XK_Num_Lock, kVkNumLock},
    {XK_Scroll_Lock, kVkScroll},
    {XK_KP_Multiply, kVkMultiply},
    {XK_KP_Add, kVkAdd},
    {XK_KP_Subtract, kVkSubtract},
    {XK_KP_Decimal, kVkDecimal},
    {XK_KP_Divide, kVkDivide},
    {XK_semicolon, 0xBA},
    {XK_equal, 0xBB},
    {XK_comma, 0xBC},
    {XK_minus, 0xBD},
    {XK_period, 0xBE},
    {XK_slash, 0xBF},
    {XK_grave, 0xC0},
    {XK_bracketleft, 0xDB},
    {XK_backslash, 0xDC},
    {XK_bracketright, 0xDD},
    {XK_apostrophe, 0xDE},
    {XK_less, 0xE2},
}};

// Letter and digit keys by position, as a QWERTY keyboard labels them.
struct Row {
  const char* prefix;
  const char* keys;
};
constexpr std::array<Row, 4> kRows{
    {{"AE", "1234567890"}, {"AD", "QWERTYUIOP"}, {"AC", "ASDFGHJKL"}, {"AB", "ZXCVBNM"}}};

}  // namespace

bool IsLatinLetterKeysym(uint32_t s) { return (s >= XK_a && s <= XK_z) || (s >= XK_A && s <= XK_Z); }

int VirtualKeyOfKeysym(uint32_t s) {
  if (s >= XK_a && s <= XK_z) return static_cast<int>('A' + (s - XK_a));
  if (s >= XK_A && s <= XK_Z) return static_cast<int>('A' + (s - XK_A));
  if (s >= XK_0 && s <= XK_9) return static_cast<int>('0' + (s - XK_0));
  if (s >= XK_KP_0 && s <= XK_KP_9) return static_cast<int>(kVkNumpad0 + (s - XK_KP_0));
  if (s >= XK_F1 && s <= XK_F24) return static_cast<int>(VK_F1 + (s - XK_F1));
  for (const auto& [keysym, key] : kKeys)
    if (keysym == s) return key;
  return 0;
}

int VirtualKeyOfKeyName(std::string_view name) {
  if (name.size() != 4) return 0;
  for (const Row& row : kRows) {
    if (name.substr(0, 2) != row.prefix) continue;
    int column = (name[2] - '0') * 10 + (name[3] - '0') - 1;
    std::string_view keys = row.keys;
    if (name[2] < '0' || name[2] > '9' || name[3] < '0' || name[3] > '9' || column < 0 ||
        column >= static_cast<int>(keys.size()))
      return 0;
    return keys[static_cast<size_t>(column)];
  }
  return 0;
}

}  // namespace tesselo::platform
