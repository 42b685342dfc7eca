// Key codes of the Wayland back end's keymap under several layouts, from
// keymaps made by xkbcommon as a compositor makes them: letters and digits
// keep their codes by position when a layout has no Latin letters.
#include <linux/input-event-codes.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>
#include <windows.h>
#include <xkbcommon/xkbcommon.h>

#include <cstring>
#include <memory>

#include "key_cases.h"
#include "wayland/keymap.h"

namespace {

using tesselo::platform::wayland::KeyMap;

// The keymap of the layouts as the compositor would hand it over: its
// text, with the closing NUL, in a memory file.
std::unique_ptr<KeyMap> KeyMapOf(const char* layout) {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  xkb_rule_names names{"evdev", "pc105", layout, "", ""};
  xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  char* text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
  std::unique_ptr<KeyMap> result;
  if (text) {
    uint32_t size = static_cast<uint32_t>(std::strlen(text) + 1);
    int fd = memfd_create("keymap", MFD_CLOEXEC);
    if (fd >= 0 && write(fd, text, size) == static_cast<ssize_t>(size))
      result = KeyMap::FromFd(fd, size);
    if (fd >= 0) close(fd);
  }
  std::free(text);
  xkb_keymap_unref(keymap);
  xkb_context_unref(context);
  return result;
}

TEST(WaylandKeyMap, KeysGiveThePlatformsCodesUnderEveryLayout) {
  for (const char* layout : test_support::kKeyLayouts) {
    SCOPED_TRACE(layout);
    std::unique_ptr<KeyMap> keys = KeyMapOf(layout);
    ASSERT_NE(keys, nullptr);
    for (const test_support::KeyCase& c : test_support::kKeyCases)
      EXPECT_EQ(keys->VirtualKeyOf(c.key), c.code) << "key " << c.key;
  }
}

TEST(WaylandKeyMap, LettersRepeatAndModifiersDoNot) {
  std::unique_ptr<KeyMap> keys = KeyMapOf("us");
  ASSERT_NE(keys, nullptr);
  EXPECT_TRUE(keys->Repeats(KEY_RIGHT));
  EXPECT_TRUE(keys->Repeats(KEY_A));
  EXPECT_FALSE(keys->Repeats(KEY_LEFTSHIFT));
}

TEST(WaylandKeyMap, UnreadableKeymapsGiveNone) {
  int fd = memfd_create("keymap", MFD_CLOEXEC);
  ASSERT_GE(fd, 0);
  const char junk[] = "xkb_keymap { this is not a keymap";
  ASSERT_EQ(write(fd, junk, sizeof junk), static_cast<ssize_t>(sizeof junk));
  EXPECT_EQ(KeyMap::FromFd(fd, sizeof junk), nullptr);
  EXPECT_EQ(KeyMap::FromFd(fd, 0), nullptr);
  close(fd);
  EXPECT_EQ(KeyMap::FromFd(-1, 100), nullptr);
}

}  // namespace
