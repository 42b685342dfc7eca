// The page's key codes (KeyboardEvent.code) to virtual-key codes.
#include "web/keymap.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

// A row pairs a page code with the key it must give. The key is an int, so plain characters such
// as 'A' and VK constants fit the same column.
struct Case {
  const char* code;
  int key;
};

TEST(WebKeymap, PhysicalKeysGiveTheirCodes) {
  const Case cases[] = {
      {"KeyA", 'A'},         {"KeyS", 'S'},          {"KeyZ", 'Z'},
      {"Digit0", '0'},       {"Digit9", '9'},        {"Numpad0", 0x60},
      {"Numpad9", 0x69},     {"F1", VK_F1},          {"F12", VK_F12},
      {"F24", VK_F1 + 23},   {"Space", VK_SPACE},    {"Escape", VK_ESCAPE},
      {"Enter", VK_RETURN},  {"ArrowLeft", VK_LEFT}, {"ArrowUp", VK_UP},
      {"ShiftLeft", VK_LSHIFT}, {"ControlRight", VK_RCONTROL}, {"AltLeft", VK_LMENU},
      {"Semicolon", 0xBA},   {"IntlBackslash", 0xE2},
  };
  // EXPECT goes on after a failure, so the code is printed to tell which row went wrong.
  for (const Case& c : cases)
    EXPECT_EQ(tesselo::platform::web::VirtualKeyOfCode(c.code), c.key) << c.code;
}

// These are near misses of codes that work: F25 is one past F24, F01 has a leading zero, Digit10 a
// digit too many. Matching the prefix alone would let them through.
TEST(WebKeymap, UnknownOrMalformedCodesGiveNone) {
  const char* codes[] = {"",       "Key",   "Keya",  "KeyAB",  "Digit",    "Digit10",
                         "Digit01", "F0",   "F25",   "F01",    "Numpad10", "Unidentified",
                         "key a",   "FF",   "Lang1"};
  for (const char* code : codes)
    EXPECT_EQ(tesselo::platform::web::VirtualKeyOfCode(code), 0) << code;
  // Null must give 0 too, so the pointer has to be checked before the string is read.
  EXPECT_EQ(tesselo::platform::web::VirtualKeyOfCode(nullptr), 0);
}

}  // namespace
