// The X display's keyboard as an XKB keymap (libxkbcommon-x11), for the one
// key map that the X11 and Wayland back ends share (common/key_map.h). X key
// events carry XKB keycodes.
#pragma once

#include <X11/Xlib.h>

#include <memory>

#include "../common/key_map.h"

namespace tesselo::platform::x11 {

// The keymap of the display's core keyboard as the server has it now; null
// when the server has no XKB or the keymap cannot be read.
std::unique_ptr<KeyMap> KeyMapOf(Display* display);

}  // namespace tesselo::platform::x11
