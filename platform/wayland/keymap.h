// Wayland key events through the keymap the compositor sends: their
// virtual-key codes (the same as on X11, through the one key map of
// common/key_map.h) and what they type.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "../common/key_map.h"

struct xkb_context;
struct xkb_state;
struct xkb_compose_table;
struct xkb_compose_state;

namespace tesselo::platform::wayland {

// Keys are numbered as evdev numbers them (as wl_keyboard reports them).
class KeyMap {
 public:
  // The keymap text the compositor handed over in `fd` (of `size` bytes,
  // with its closing NUL); null when it cannot be read or parsed.
  static std::unique_ptr<KeyMap> FromFd(int fd, uint32_t size);
  ~KeyMap();
  KeyMap(const KeyMap&) = delete;
  KeyMap& operator=(const KeyMap&) = delete;

  // The code of an evdev key code, or 0 (KeyMap::VirtualKeyOf).
  int VirtualKeyOf(uint32_t evdevKey) const;
  // Whether the keymap says the key repeats while held.
  bool Repeats(uint32_t evdevKey) const;

  // The modifiers and the layout in use, as the compositor sends them.
  void SetModifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t layout);
  // What a key going down types with the modifiers in use: nothing under
  // Alt, nothing while a dead key or Compose sequence goes on, its result
  // when the sequence ends.
  std::u32string Typed(uint32_t evdevKey);

 private:
  KeyMap(xkb_context* context, xkb_keymap* keymap);

  xkb_context* context_;
  platform::KeyMap codes_;
  xkb_state* state_ = nullptr;
  xkb_compose_table* composeTable_ = nullptr;  // null when the locale has none
  xkb_compose_state* compose_ = nullptr;
};

}  // namespace tesselo::platform::wayland
