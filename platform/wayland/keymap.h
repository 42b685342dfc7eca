// Virtual-key codes of Wayland key events, from the keymap the compositor
// sends: the same codes as on X11, by physical key for letters and digits.
#pragma once

#include <cstdint>
#include <memory>

struct xkb_context;
struct xkb_keymap;

namespace tesselo::platform::wayland {

// A key's code comes from its first layout's keysym; a key whose keysym
// there has no code (a Cyrillic letter, say) takes a Latin letter or another
// keysym with a code from its other layouts, and failing that its position.
class KeyMap {
 public:
  // The keymap text the compositor handed over in `fd` (of `size` bytes,
  // with its closing NUL); null when it cannot be read or parsed.
  static std::unique_ptr<KeyMap> FromFd(int fd, uint32_t size);
  ~KeyMap();
  KeyMap(const KeyMap&) = delete;
  KeyMap& operator=(const KeyMap&) = delete;

  // The code of an evdev key code (as wl_keyboard reports keys), or 0.
  int VirtualKeyOf(uint32_t evdevKey) const;
  // Whether the keymap says the key repeats while held.
  bool Repeats(uint32_t evdevKey) const;

 private:
  KeyMap(xkb_context* context, xkb_keymap* keymap) : context_(context), keymap_(keymap) {}
  uint32_t SymOf(uint32_t xkbKey, uint32_t layout) const;

  xkb_context* context_;
  xkb_keymap* keymap_;
};

}  // namespace tesselo::platform::wayland
