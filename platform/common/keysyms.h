// Virtual-key codes of keysyms and of XKB key positions: which code a key
// reports, the same under every keyboard layout for letters and digits.
#pragma once

#include <cstdint>
#include <string_view>

namespace tesselo::platform {

// The virtual-key code of a keysym, or 0 for a keysym without one.
int VirtualKeyOfKeysym(uint32_t keysym);

// The letter or digit key at an XKB key position ("AC02" is the key that
// carries S on a QWERTY keyboard), or 0.
int VirtualKeyOfKeyName(std::string_view name);

// Whether the keysym is a Latin letter, upper or lower case.
bool IsLatinLetterKeysym(uint32_t keysym);

}  // namespace tesselo::platform
