// The X display's keymap read through libxkbcommon-x11: the key map shared
// with Wayland gives the same codes from the server's keyboard under every
// layout, read afresh on one connection as the layout changes.
#include <gtest/gtest.h>
// Xlib after gtest: its None macro would meet gtest's own None.
#include <X11/Xlib.h>

#include <memory>
#include <string>

#include "key_cases.h"
#include "x11/keymap.h"
#include "xvfb.h"

namespace x11_test {
namespace {

TEST(X11KeyMap, KeysGiveThePlatformsCodesUnderEveryLayout) {
  Xvfb xvfb;
  ASSERT_TRUE(xvfb.ok()) << "Xvfb did not start";
  Display* display = XOpenDisplay(xvfb.name().c_str());
  ASSERT_NE(display, nullptr);
  for (const char* layout : test_support::kKeyLayouts) {
    SCOPED_TRACE(layout);
    ASSERT_EQ(RunWithDisplay(xvfb.name(), std::string("setxkbmap -layout ") + layout), 0);
    std::unique_ptr<tesselo::platform::KeyMap> keys = tesselo::platform::x11::KeyMapOf(display);
    ASSERT_NE(keys, nullptr);
    for (const test_support::KeyCase& c : test_support::kKeyCases)
      EXPECT_EQ(keys->VirtualKeyOf(c.key + test_support::kEvdevToXkb), c.code) << "key " << c.key;
  }
  XCloseDisplay(display);
}

}  // namespace
}  // namespace x11_test
