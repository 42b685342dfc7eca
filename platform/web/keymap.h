// A page's key events to virtual-key codes, by the physical key the event
// names (KeyboardEvent.code), so the layout in use does not matter: the key
// labelled S on a QWERTY keyboard is 'S' under any layout.
#pragma once

namespace tesselo::platform::web {

// The virtual-key code of a KeyboardEvent.code value, or 0 when the key has
// none. Left and right modifiers keep their own codes.
int VirtualKeyOfCode(const char* code);

}  // namespace tesselo::platform::web
