// Keys of an XKB keymap to virtual-key codes.
#include "key_map.h"

#include <xkbcommon/xkbcommon.h>

#include "keysyms.h"

namespace tesselo::platform {

KeyMap::~KeyMap() { xkb_keymap_unref(keymap_); }

uint32_t KeyMap::SymOf(uint32_t keycode, uint32_t layout) const {
  const xkb_keysym_t* syms = nullptr;
  // Level 0 is the unshifted symbol; the array belongs to the keymap, so it is not freed.
  int count = xkb_keymap_key_get_syms_by_level(keymap_, keycode, layout, 0, &syms);
  return count > 0 ? syms[0] : XKB_KEY_NoSymbol;
}

int KeyMap::VirtualKeyOf(uint32_t keycode) const {
  const uint32_t layouts = xkb_keymap_num_layouts_for_key(keymap_, keycode);
  if (int code = VirtualKeyOfKeysym(SymOf(keycode, 0))) return code;
  // Letters are sought through all the other layouts before any other keysym: with a semicolon in
  // layout 1 and L in layout 2, the key reports L.
  for (uint32_t l = 1; l < layouts; ++l) {
    const uint32_t s = SymOf(keycode, l);
    if (IsLatinLetterKeysym(s)) return VirtualKeyOfKeysym(s);
  }
  for (uint32_t l = 1; l < layouts; ++l)
    if (int code = VirtualKeyOfKeysym(SymOf(keycode, l))) return code;
  // No layout gave a code, so position decides: AC02 gives S.
  const char* name = xkb_keymap_key_get_name(keymap_, keycode);
  return name ? VirtualKeyOfKeyName(name) : 0;
}

bool KeyMap::Repeats(uint32_t keycode) const {
  return xkb_keymap_key_repeats(keymap_, keycode) != 0;
}

}  // namespace tesselo::platform
