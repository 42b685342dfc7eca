// Virtual-key codes of X key events: which code a key reports, the same
// under every keyboard layout for letters and digits.
#pragma once

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace tesselo::platform::x11 {

// The key codes of one display: a keycode's code comes from its group-0
// keysym; a key whose group-0 keysym has no code (a Cyrillic letter, say)
// takes a Latin letter or another keysym with a code from its other groups,
// and failing that its position on the keyboard.
class KeyMap {
 public:
  explicit KeyMap(Display* display);
  ~KeyMap();
  KeyMap(const KeyMap&) = delete;
  KeyMap& operator=(const KeyMap&) = delete;

  int VirtualKeyOf(unsigned keycode) const;

 private:
  KeySym SymOf(unsigned keycode, int group) const;

  XkbDescPtr xkb_ = nullptr;        // the keyboard's groups and keysyms
  std::vector<std::string> names_;  // XKB key names by keycode
};

}  // namespace tesselo::platform::x11
