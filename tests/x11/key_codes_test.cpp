// Key codes from keysyms and from key positions, without a server.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <windows.h>

#include "common/keysyms.h"

namespace {

using tesselo::platform::VirtualKeyOfKeyName;
using tesselo::platform::VirtualKeyOfKeysym;

// Several keysyms may share a code: letters of either case give the capital's, and keypad arrows
// and Enter give those of the main keys. Keypad digits stay apart, XK_0 giving '0' and XK_KP_0
// giving 0x60, and left and right modifiers have codes of their own.
TEST(KeyMap, KeysymsGiveThePlatformsCodes) {
  struct Case {
    uint32_t keysym;
    int code;
  };
  for (const Case& c :
       {Case{XK_a, 'A'}, Case{XK_S, 'S'}, Case{XK_z, 'Z'}, Case{XK_0, '0'}, Case{XK_9, '9'},
        Case{XK_F1, VK_F1}, Case{XK_F10, VK_F10}, Case{XK_F12, VK_F12}, Case{XK_Left, VK_LEFT},
        Case{XK_Up, VK_UP}, Case{XK_Right, VK_RIGHT}, Case{XK_Down, VK_DOWN},
        Case{XK_KP_Left, VK_LEFT}, Case{XK_space, VK_SPACE}, Case{XK_Escape, VK_ESCAPE},
        Case{XK_Return, VK_RETURN}, Case{XK_KP_Enter, VK_RETURN}, Case{XK_Tab, VK_TAB},
        Case{XK_ISO_Left_Tab, VK_TAB}, Case{XK_BackSpace, VK_BACK}, Case{XK_Shift_L, VK_LSHIFT},
        Case{XK_Shift_R, VK_RSHIFT}, Case{XK_Control_L, VK_LCONTROL},
        Case{XK_Control_R, VK_RCONTROL}, Case{XK_Alt_L, VK_LMENU}, Case{XK_Alt_R, VK_RMENU},
        Case{XK_ISO_Level3_Shift, VK_RMENU}, Case{XK_KP_0, 0x60}, Case{XK_KP_9, 0x69},
        // No code: a Cyrillic letter (its key's code comes from elsewhere), nothing.
        Case{XK_Cyrillic_yeru, 0}, Case{XK_Cyrillic_A, 0}, Case{0 /* no symbol */, 0},
        Case{XK_VoidSymbol, 0}}) {
    EXPECT_EQ(VirtualKeyOfKeysym(c.keysym), c.code) << "keysym 0x" << std::hex << c.keysym;
  }
}

// A name is the row's two letters and a column of two digits counted from 01, so AC02 is the
// second key of its row, S on a US keyboard. No layout enters into it.
TEST(KeyMap, KeyPositionsGiveTheLettersAndDigitsTheyCarry) {
  struct Case {
    const char* name;
    int code;
  };
  // Digits do not simply follow the column: AE01 gives '1', but AE10 gives '0'. AC020 begins with
  // a valid name and still gives 0, so the length counts too.
  for (const Case& c : {Case{"AC02", 'S'}, Case{"AC04", 'F'}, Case{"AD01", 'Q'}, Case{"AD10", 'P'},
                        Case{"AC09", 'L'}, Case{"AB01", 'Z'}, Case{"AB07", 'M'}, Case{"AE01", '1'},
                        Case{"AE10", '0'},
                        // Past a row's letters, other keys, malformed names.
                        Case{"AB08", 0}, Case{"AC10", 0}, Case{"AD11", 0}, Case{"AE11", 0},
                        Case{"AC00", 0}, Case{"LFSH", 0}, Case{"ESC", 0}, Case{"", 0},
                        Case{"AC0x", 0}, Case{"AC-1", 0}, Case{"AC020", 0}})
    EXPECT_EQ(VirtualKeyOfKeyName(c.name), c.code) << c.name;
}

}  // namespace
