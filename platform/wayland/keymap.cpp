// Keys of a Wayland keyboard through its XKB keymap.
#include "keymap.h"

#include <sys/mman.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>

namespace tesselo::platform::wayland {
namespace {

// wl_keyboard numbers keys as evdev does; XKB keycodes are 8 higher.
constexpr uint32_t kEvdevOffset = 8;

// The locale whose Compose sequences apply, as the environment names it.
const char* ComposeLocale() {
  // Follows the usual POSIX precedence, and a variable set to an empty string counts as unset.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"})
    if (const char* value = std::getenv(name); value && *value) return value;
  return "C";
}

}  // namespace

// The descriptor is left open here, on success and on failure alike. A size of 0 is refused first,
// since there would be nothing to map and size - 1 below would wrap around.
std::unique_ptr<KeyMap> KeyMap::FromFd(int fd, uint32_t size) {
  if (size == 0) return nullptr;
  void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (text == MAP_FAILED) return nullptr;
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  xkb_keymap* keymap =
      context ? xkb_keymap_new_from_buffer(context, static_cast<const char*>(text), size - 1,
                                           XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS)
              : nullptr;
  // The compiled keymap does not refer to the text, so the mapping can go whether or not parsing
  // worked.
  munmap(text, size);
  if (!keymap) {
    xkb_context_unref(context);
    return nullptr;
  }
  return std::unique_ptr<KeyMap>(new KeyMap(context, keymap));
}

KeyMap::KeyMap(xkb_context* context, xkb_keymap* keymap)
    : context_(context), codes_(keymap), state_(xkb_state_new(keymap)) {
  // Without a table compose_ stays null, and Typed then gives the plain character of each key.
  composeTable_ =
      xkb_compose_table_new_from_locale(context_, ComposeLocale(), XKB_COMPOSE_COMPILE_NO_FLAGS);
  if (composeTable_) compose_ = xkb_compose_state_new(composeTable_, XKB_COMPOSE_STATE_NO_FLAGS);
}

KeyMap::~KeyMap() {
  // The xkbcommon unref functions accept null, so a table or state that could not be made needs no
  // test.
  xkb_compose_state_unref(compose_);
  xkb_compose_table_unref(composeTable_);
  xkb_state_unref(state_);
  xkb_context_unref(context_);
}

void KeyMap::SetModifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t layout) {
  // The compositor has already worked out the modifiers, so the masks replace the state whole and
  // no key presses are fed to it. The layout goes in as the locked one, with the depressed and
  // latched layouts at 0.
  if (state_) xkb_state_update_mask(state_, depressed, latched, locked, 0, 0, layout);
}

std::u32string KeyMap::Typed(uint32_t evdevKey) {
  const uint32_t key = evdevKey + kEvdevOffset;
  // The query returns -1 for a modifier the keymap lacks, hence the > 0. Returning here leaves a
  // Compose sequence in progress untouched.
  if (!state_ || xkb_state_mod_name_is_active(state_, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0)
    return {};
  const xkb_keysym_t sym = xkb_state_key_get_one_sym(state_, key);
  // Feeding advances the sequence, so this must run once per press. Modifier keysyms are ignored
  // by the feed: Shift pressed in the middle of a sequence does not cancel it.
  if (compose_ && xkb_compose_state_feed(compose_, sym) == XKB_COMPOSE_FEED_ACCEPTED) {
    switch (xkb_compose_state_get_status(compose_)) {
      case XKB_COMPOSE_COMPOSING: return {};
      // The key that breaks a sequence types nothing itself; the reset lets the next key start
      // afresh.
      case XKB_COMPOSE_CANCELLED: xkb_compose_state_reset(compose_); return {};
      case XKB_COMPOSE_COMPOSED: {
        const xkb_keysym_t composed = xkb_compose_state_get_one_sym(compose_);
        xkb_compose_state_reset(compose_);
        const uint32_t c = xkb_keysym_to_utf32(composed);
        return c ? std::u32string(1, c) : std::u32string{};
      }
      case XKB_COMPOSE_NOTHING: break;
    }
  }
  // xkbcommon applies Control here, so Ctrl+A gives U+0001. Keys without a character, such as the
  // arrows, give 0 and so an empty string.
  const uint32_t c = xkb_state_key_get_utf32(state_, key);
  return c ? std::u32string(1, c) : std::u32string{};
}

int KeyMap::VirtualKeyOf(uint32_t evdevKey) const {
  return codes_.VirtualKeyOf(evdevKey + kEvdevOffset);
}

bool KeyMap::Repeats(uint32_t evdevKey) const { return codes_.Repeats(evdevKey + kEvdevOffset); }

}  // namespace tesselo::platform::wayland
