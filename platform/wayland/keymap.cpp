// Keys of a Wayland keyboard through its XKB keymap.
#include "keymap.h"

#include <sys/mman.h>
#include <xkbcommon/xkbcommon.h>

#include "../common/keysyms.h"

namespace tesselo::platform::wayland {
namespace {

// wl_keyboard numbers keys as evdev does; XKB keycodes are 8 higher.
constexpr uint32_t kEvdevOffset = 8;

}  // namespace

std::unique_ptr<KeyMap> KeyMap::FromFd(int fd, uint32_t size) {
  if (size == 0) return nullptr;
  void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (text == MAP_FAILED) return nullptr;
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  xkb_keymap* keymap =
      context ? xkb_keymap_new_from_buffer(context, static_cast<const char*>(text), size - 1,
                                           XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS)
              : nullptr;
  munmap(text, size);
  if (!keymap) {
    xkb_context_unref(context);
    return nullptr;
  }
  return std::unique_ptr<KeyMap>(new KeyMap(context, keymap));
}

KeyMap::~KeyMap() {
  xkb_keymap_unref(keymap_);
  xkb_context_unref(context_);
}

uint32_t KeyMap::SymOf(uint32_t xkbKey, uint32_t layout) const {
  const xkb_keysym_t* syms = nullptr;
  int count = xkb_keymap_key_get_syms_by_level(keymap_, xkbKey, layout, 0, &syms);
  return count > 0 ? syms[0] : XKB_KEY_NoSymbol;
}

int KeyMap::VirtualKeyOf(uint32_t evdevKey) const {
  uint32_t key = evdevKey + kEvdevOffset;
  uint32_t layouts = xkb_keymap_num_layouts_for_key(keymap_, key);
  if (int code = VirtualKeyOfKeysym(SymOf(key, 0))) return code;
  for (uint32_t l = 1; l < layouts; ++l) {
    uint32_t s = SymOf(key, l);
    if (IsLatinLetterKeysym(s)) return VirtualKeyOfKeysym(s);
  }
  for (uint32_t l = 1; l < layouts; ++l)
    if (int code = VirtualKeyOfKeysym(SymOf(key, l))) return code;
  const char* name = xkb_keymap_key_get_name(keymap_, key);
  return name ? VirtualKeyOfKeyName(name) : 0;
}

bool KeyMap::Repeats(uint32_t evdevKey) const {
  return xkb_keymap_key_repeats(keymap_, evdevKey + kEvdevOffset) != 0;
}

}  // namespace tesselo::platform::wayland
