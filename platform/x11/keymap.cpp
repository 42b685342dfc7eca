// The key codes of an X display's keyboard.
#include "keymap.h"

#include <X11/XKBlib.h>

#include "../common/keysyms.h"

namespace tesselo::platform::x11 {

KeyMap::KeyMap(Display* display) {
  xkb_ = XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
  if (!xkb_) return;
  if (XkbGetNames(display, XkbKeyNamesMask, xkb_) != Success || !xkb_->names || !xkb_->names->keys)
    return;
  names_.resize(static_cast<size_t>(xkb_->max_key_code) + 1);
  for (int k = xkb_->min_key_code; k <= xkb_->max_key_code; ++k)
    names_[static_cast<size_t>(k)] =
        std::string(xkb_->names->keys[k].name, XkbKeyNameLength).c_str();
}

KeyMap::~KeyMap() {
  if (xkb_) XkbFreeKeyboard(xkb_, 0, True);
}

KeySym KeyMap::SymOf(unsigned keycode, int group) const {
  if (!xkb_ || keycode < xkb_->min_key_code || keycode > xkb_->max_key_code) return NoSymbol;
  auto code = static_cast<KeyCode>(keycode);
  if (group >= XkbKeyNumGroups(xkb_, code)) return NoSymbol;
  return XkbKeySymEntry(xkb_, code, 0, group);
}

int KeyMap::VirtualKeyOf(unsigned keycode) const {
  if (int key = VirtualKeyOfKeysym(static_cast<uint32_t>(SymOf(keycode, 0)))) return key;
  for (int g = 1; g < XkbNumKbdGroups; ++g) {
    KeySym s = SymOf(keycode, g);
    if (IsLatinLetterKeysym(static_cast<uint32_t>(s))) return VirtualKeyOfKeysym(static_cast<uint32_t>(s));
  }
  for (int g = 1; g < XkbNumKbdGroups; ++g)
    if (int key = VirtualKeyOfKeysym(static_cast<uint32_t>(SymOf(keycode, g)))) return key;
  if (keycode < names_.size()) return VirtualKeyOfKeyName(names_[keycode]);
  return 0;
}

}  // namespace tesselo::platform::x11
