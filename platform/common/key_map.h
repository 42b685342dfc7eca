// Virtual-key codes of an XKB keymap (libxkbcommon), for the back ends whose
// keyboards come with one: Wayland's compositor sends its keymap, and X11's
// is read from the server (libxkbcommon-x11). Which code a key reports, the
// same under every keyboard layout for letters and digits.
#pragma once

#include <cstdint>

struct xkb_keymap;

namespace tesselo::platform {

class KeyMap {
 public:
  // Takes over one reference to the keymap (not null).
  explicit KeyMap(xkb_keymap* keymap) : keymap_(keymap) {}
  ~KeyMap();
  KeyMap(const KeyMap&) = delete;
  KeyMap& operator=(const KeyMap&) = delete;

  // The code of the key with this XKB keycode, or 0. It comes from the key's
  // keysym in its first layout; a key whose keysym there has no code (a
  // Cyrillic letter, say) takes a Latin letter or another keysym with a code
  // from its other layouts, and failing that its position on the keyboard.
  int VirtualKeyOf(uint32_t keycode) const;
  // Whether the keymap says the key repeats while held.
  bool Repeats(uint32_t keycode) const;

  xkb_keymap* keymap() const { return keymap_; }

 private:
  uint32_t SymOf(uint32_t keycode, uint32_t layout) const;

  xkb_keymap* keymap_;
};

}  // namespace tesselo::platform
