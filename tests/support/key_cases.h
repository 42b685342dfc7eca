// Keys and the codes they give under every layout, for the tests of the key
// map of X11 and Wayland: letters and digits by position, the rest by their
// keysyms. Keys are numbered as evdev numbers them; XKB keycodes (and so X
// keycodes) are 8 higher.
#pragma once

#include <linux/input-event-codes.h>
#include <windows.h>

#include <cstdint>

namespace test_support {

inline constexpr uint32_t kEvdevToXkb = 8;

struct KeyCase {
  uint32_t key;  // evdev code
  int code;
};

inline constexpr KeyCase kKeyCases[] = {
    {KEY_S, 'S'},         {KEY_F, 'F'},          {KEY_A, 'A'},           {KEY_1, '1'},
    {KEY_0, '0'},         {KEY_SPACE, VK_SPACE}, {KEY_ESC, VK_ESCAPE},   {KEY_LEFT, VK_LEFT},
    {KEY_RIGHT, VK_RIGHT}, {KEY_UP, VK_UP},      {KEY_ENTER, VK_RETURN}, {KEY_F1, VK_F1},
    {KEY_F12, VK_F12},    {KEY_LEFTSHIFT, VK_LSHIFT}};

// The layouts: Latin alone, Cyrillic alone, and each with the other second.
inline constexpr const char* kKeyLayouts[] = {"us", "ru", "ru,us", "us,ru"};

}  // namespace test_support
